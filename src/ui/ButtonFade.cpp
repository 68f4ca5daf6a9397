/*
 * Sets the opacity of the button's whole object in the late tick, after ordinary frame ticks may
 * have switched the button.
 */
#include "ui/ButtonFade.h"

#include "platform/resources/Fields.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

void ButtonFade::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, DisabledAlpha);
}

void ButtonFade::LateFrameTick() {
    const Button* button = Object().GetComponent<Button>();
    if (button == nullptr) {
        return;
    }
    // Added on first need, and only to objects that have a Button.
    CanvasGroup* group = Object().GetComponent<CanvasGroup>();
    if (group == nullptr) {
        group = &Object().AddComponent<CanvasGroup>();
    }
    group->alpha = button->IsInteractable() ? 1.0f : DisabledAlpha;
}
