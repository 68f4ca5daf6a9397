#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

class Graphic;

// One thing a click does: call an operation of a component on a target object, by name, with
// an optional plain argument (the text is read as the argument's type).
struct UiAction {
    enum class ArgumentType { None, Int, Float, String, Bool };

    ObjectRef<SceneObject> target;  // path from the template's root
    std::string component;          // type name, "UIMainMenu"
    std::string operation;          // "UIChange"
    ArgumentType argumentType = ArgumentType::None;
    std::string argument;  // "2", "0.5", "Get2x", "true"

    void Fields(FieldVisitor& visitor);
    // Calls it; false with an error line naming what is missing.
    bool Run(const SceneObject& source) const;
    OperationArgument Argument() const;
};

// Takes presses that land on it or its children. The press darkens its graphic; letting go over
// it clicks, which runs its actions in order. A button that is not interactable (or under a
// canvas group that is not) still takes presses, so they do not fall through, but never clicks.
class Button final : public Component {
public:
    STAGESTRIKE_COMPONENT(Button)

    bool interactable = true;
    ObjectRef<Graphic> targetGraphic;  // tinted; the object's own image if unset
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<UiAction> onClick;

    void Fields(FieldVisitor& visitor) override;
    void LateFrameTick() override;

    bool IsInteractable() const;
    void SetInteractable(bool value) { interactable = value; }
    bool IsPressed() const { return pressed; }

    // The pointer side, driven by the UI system.
    void PressStarted();
    void PressEnded(bool releasedOver);
    // Runs the actions as a click does (tests, keyboard shortcuts).
    void Click();

private:
    Graphic* Target();
    bool pressed = false;
};

STAGESTRIKE_ENUM_NAMES(UiAction::ArgumentType, "None", "Int", "Float", "String", "Bool");
