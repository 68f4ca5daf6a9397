#pragma once

#include <string_view>

// Robert Penner's easing curves.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased fraction for a linear fraction t in [0, 1]; 0 maps to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

// "OutBack" and the like, for templates; Linear when the name is unknown.
Ease EaseFromName(std::string_view name, bool* known = nullptr);
