#pragma once

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

// The root of a UI tree. Widgets under it are laid out in canvas units and drawn over the 3D
// scene. The canvas scales its reference resolution to the display: match 0 fits the width,
// 1 the height, values between blend the two (in log space, so a display twice as large either
// way scales by two).
class Canvas final : public Component {
public:
    STAGESTRIKE_COMPONENT(Canvas)

    glm::vec2 referenceResolution{1080.0f, 1920.0f};  // canvas units
    float matchWidthOrHeight = 0.0f;                  // 0 width to 1 height
    int32_t sortOrder = 0;                            // higher canvases draw on top

    void Fields(FieldVisitor& visitor) override;

    // Logical pixels per canvas unit on the current display.
    float ScaleFactor() const;
    // The canvas's size in canvas units.
    glm::vec2 Size() const;

    // Width-or-height match weight, as the game's screen manager sets it.
    void SetMatchWidthOrHeight(float value) { matchWidthOrHeight = value; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};
