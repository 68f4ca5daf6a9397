#pragma once

#include "platform/scene/Component.h"

// Group settings for a UI subtree: an opacity that multiplies down the hierarchy (screens fade
// by animating it), and whether the subtree takes pointer presses.
class CanvasGroup final : public Component {
public:
    STAGESTRIKE_COMPONENT(CanvasGroup)

    float alpha = 1.0f;          // 0 transparent to 1 opaque
    bool interactable = true;    // buttons below take clicks
    bool blocksRaycasts = true;  // widgets below can be hit by presses

    void Fields(FieldVisitor& visitor) override;

    // The product of every CanvasGroup alpha from the object up to the root.
    static float EffectiveAlpha(const SceneObject& object);
    // False when a CanvasGroup on the object or above stops presses or clicks.
    static bool TakesPresses(const SceneObject& object);
    static bool IsInteractable(const SceneObject& object);
};
