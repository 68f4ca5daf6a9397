/*
 * Keeps a slider's value, its fill and handle, and its listeners in step. DragTo turns a screen
 * point into a fraction of the bar's width and passes it to SetValue, which stores it, moves the
 * anchors through LateFrameTick and then runs the actions.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/resources/Fields.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

void Slider::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, value);
    STAGESTRIKE_FIELD(visitor, interactable);
    STAGESTRIKE_FIELD(visitor, fillRect);
    STAGESTRIKE_FIELD(visitor, handleRect);
    STAGESTRIKE_FIELD(visitor, onValueChanged);
}

bool Slider::IsInteractable() const {
    return interactable && CanvasGroup::IsInteractable(Object());
}

void Slider::SetValue(float newValue) {
    newValue = std::clamp(newValue, 0.0f, 1.0f);
    // Stopping on an equal value also ends the recursion when a listener sets the same value back.
    if (newValue == value) {
        return;
    }
    value = newValue;
    LateFrameTick();
    // Looping over a copy lets a listener change onValueChanged while the actions run.
    const std::vector<UiAction> listeners = onValueChanged;
    for (UiAction action : listeners) {
        action.argumentType = UiAction::ArgumentType::Float;
        action.argument = std::to_string(value);
        action.Run(Object());
    }
}

void Slider::LateFrameTick() {
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = v;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = handle->anchorMax.x = v;
    }
}

void Slider::DragTo(glm::vec2 screenPosition) {
    if (!IsInteractable()) {
        return;
    }
    UiRect rect;
    glm::vec2 local;
    if (!UiLayout::Compute(Object(), rect) || !rect.FromScreen(screenPosition, local) ||
        rect.size.x <= 0.0f) {
        return;
    }
    // Local x 50 in a bar from -100 to 100 gives 0.75; drags past the ends are clamped by
    // SetValue.
    SetValue((local.x - rect.min.x) / rect.size.x);
}
