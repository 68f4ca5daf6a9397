#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/base/Ease.h"

// The intro, loop and outro of a screen: each a delay and a set of tweens on the local position,
// local scale and opacity of the screen's elements. Loaded from a JSON file under assets/
// (format in README.md, "For content makers") and shared by every screen that names it.
class UIScreenAnimationAsset {
public:
    enum class Kind { Intro, Loop, Outro };
    enum class Property { Position, Scale, Opacity };

    struct ScreenTween {
        std::string path;  // the element, from the screen's object: "" or "." is the screen
        Property property = Property::Position;
        // How many of x, y, z the values set: a position given as [x, y] keeps its z. Opacity
        // uses x alone.
        int components = 3;
        bool hasFrom = false;  // without it the tween starts from the present value
        glm::vec3 from{0.0f};  // canvas pixels for positions, factors for scale, 0 to 1 opacity
        glm::vec3 to{0.0f};
        float delay = 0.0f;     // seconds after the animation's own delay
        float duration = 0.0f;  // seconds
        Ease ease = Ease::Linear;
    };

    struct Animation {
        float delay = 0.0f;  // seconds before any of its tweens
        std::vector<ScreenTween> tweens;

        // The delay and the longest tween, its own delay included; seconds.
        float Duration() const;
    };

    static std::shared_ptr<UIScreenAnimationAsset> Parse(const std::string& text,
                                                         const std::string& path,
                                                         std::string* error);
    // For the ResourceLoader: assets/<path>.json.
    static std::shared_ptr<UIScreenAnimationAsset> LoadAsset(const std::string& resourcePath);

    const std::string& Path() const { return path; }
    const Animation& Get(Kind kind) const { return animations[static_cast<int>(kind)]; }

private:
    std::string path;
    Animation animations[3];
};
