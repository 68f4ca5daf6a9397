/*
 * Answers questions about UI groups by walking from an object up through its parents and reading
 * the enabled groups on each. Nothing is cached, so a changed field counts from the next call. A
 * disabled group is skipped, but whether its object is active plays no part.
 */
#include "platform/scene/CanvasGroup.h"

#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"

void CanvasGroup::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, alpha);
    STAGESTRIKE_FIELD(visitor, interactable);
    STAGESTRIKE_FIELD(visitor, blocksRaycasts);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    // Stays 1 when no enabled group is met. Groups of 0.5 and 0.4 on the way up give 0.2.
    float product = 1.0f;
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (group->Enabled()) {
                product *= group->alpha;
            }
        }
    }
    return product;
}

bool CanvasGroup::TakesPresses(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (group->Enabled() && !group->blocksRaycasts) {
                return false;
            }
        }
    }
    return true;
}

bool CanvasGroup::IsInteractable(const SceneObject& object) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (group->Enabled() && !group->interactable) {
                return false;
            }
        }
    }
    return true;
}
