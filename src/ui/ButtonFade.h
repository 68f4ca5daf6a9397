#pragma once

#include "platform/scene/Component.h"

// Fades a button together with its caption and icons while it is not interactable: the
// button's own tint reaches only its picture, and a bright caption on a greyed picture still
// reads as a button that works.
class ButtonFade : public Component {
public:
    STAGESTRIKE_COMPONENT(ButtonFade)

    float DisabledAlpha = 0.6f;

    void Fields(FieldVisitor& v) override;
    void LateFrameTick() override;

protected:
    void OnEnabled() override { LateFrameTick(); }
};
