#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Button.h"

class RectTransform;

// A bar with a value from 0 to 1, left to right: the fill rectangle's right anchor and the
// handle's anchors follow the value. Pressing or dragging on it sets the value when interactable.
class Slider : public Component {
public:
    STAGESTRIKE_COMPONENT(Slider)

    float value = 0.0f;  // 0 to 1
    bool interactable = true;
    ObjectRef<RectTransform> fillRect;
    ObjectRef<RectTransform> handleRect;
    std::vector<UiAction> onValueChanged;  // each called with the new value as argument

    void Fields(FieldVisitor& visitor) override;
    void LateFrameTick() override;

    float Value() const { return value; }
    // Clamped to 0..1; tells the listeners when it changes.
    void SetValue(float newValue);
    bool IsInteractable() const;

    // The pointer side: a press or drag at a screen position.
    void DragTo(glm::vec2 screenPosition);

protected:
    void OnEnabled() override { LateFrameTick(); }
};
