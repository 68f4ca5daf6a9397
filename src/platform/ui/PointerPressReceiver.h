#pragma once

#include <glm/vec2.hpp>

// What a press handler learns: where the press landed, in logical pixels from the bottom left.
struct PointerPress {
    glm::vec2 position{0.0f};
};

// A component that also derives from this gets the presses that land on its object or its
// descendants and that no button, slider or blocking image below it takes.
class PointerPressReceiver {
public:
    virtual ~PointerPressReceiver() = default;
    virtual void OnPointerDown(const PointerPress& press) = 0;
};
