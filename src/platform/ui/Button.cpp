/*
 * Tracks presses on a button and turns a release over it into a click that calls named operations
 * on components. PressStarted and PressEnded set the pressed flag, from which LateFrameTick picks
 * the tint. Click passes its actions in order to UiAction::Run, which finds the component by type
 * name and converts the text argument.
 */
#include "platform/ui/Button.h"

#include <charconv>

#include "platform/base/Log.h"
#include "platform/resources/Fields.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"

void UiAction::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, target);
    STAGESTRIKE_FIELD(visitor, component);
    STAGESTRIKE_FIELD(visitor, operation);
    STAGESTRIKE_FIELD(visitor, argumentType);
    STAGESTRIKE_FIELD(visitor, argument);
}

// Malformed text raises no error. An Int reads the leading digits, so "12x" gives 12, while "abc",
// "+5" or a number too large for int gives 0. Bool accepts exactly "true" and "1".
OperationArgument UiAction::Argument() const {
    switch (argumentType) {
        case ArgumentType::None:
            return {};
        case ArgumentType::Int: {
            int value = 0;
            std::from_chars(argument.data(), argument.data() + argument.size(), value);
            return value;
        }
        case ArgumentType::Float:
            return std::strtof(argument.c_str(), nullptr);
        case ArgumentType::String:
            return argument;
        case ArgumentType::Bool:
            return argument == "true" || argument == "1";
    }
    return {};
}

bool UiAction::Run(const SceneObject& source) const {
    SceneObject* object = target.Get();
    if (object == nullptr) {
        Log::Error(source.Name() + ": a click action has no target object (for " + operation + ")");
        return false;
    }
    // The first component with a matching type name decides the result; a second one of the same
    // type is not tried.
    for (const auto& candidate : object->Components()) {
        if (candidate->TypeName() == component) {
            return candidate->Invoke(operation, Argument());
        }
    }
    Log::Error(source.Name() + ": the click target " + object->Name() + " has no " + component +
               " for " + operation);
    return false;
}

void Button::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, interactable);
    STAGESTRIKE_FIELD(visitor, targetGraphic);
    STAGESTRIKE_FIELD(visitor, normalColor);
    STAGESTRIKE_FIELD(visitor, pressedColor);
    STAGESTRIKE_FIELD(visitor, disabledColor);
    STAGESTRIKE_FIELD(visitor, onClick);
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::IsInteractable(Object());
}

Graphic* Button::Target() {
    if (Graphic* graphic = targetGraphic.Get()) {
        return graphic;
    }
    return Object().GetComponent<Graphic>();
}

void Button::LateFrameTick() {
    // The look follows the state every frame, so a change of interactable shows at once.
    if (Graphic* graphic = Target()) {
        if (!IsInteractable()) {
            graphic->SetTint(disabledColor);
        } else {
            graphic->SetTint(pressed ? pressedColor : normalColor);
        }
    }
}

void Button::PressStarted() {
    // A press begun while not interactable is not remembered, so enabling the button before the
    // release cannot cause a click.
    pressed = IsInteractable();
    LateFrameTick();
}

void Button::PressEnded(bool releasedOver) {
    const bool wasPressed = pressed;
    pressed = false;
    LateFrameTick();
    // Checked again because the button may have been disabled during the press.
    if (wasPressed && releasedOver && IsInteractable()) {
        Click();
    }
}

void Button::Click() {
    // The actions may destroy this button's screen; copy them first.
    const std::vector<UiAction> actions = onClick;
    // Once this reference no longer resolves, the remaining actions are skipped.
    const ObjectRef<SceneObject> self(&Object());
    for (const UiAction& action : actions) {
        if (SceneObject* source = self.Get()) {
            action.Run(*source);
        }
    }
}
