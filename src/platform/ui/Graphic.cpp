/*
 * Mixes the colour a widget is drawn with and visits the fields its subclasses share.
 */
#include "platform/ui/Graphic.h"

#include "platform/resources/Fields.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/SceneObject.h"

glm::vec4 Graphic::DrawColor() const {
    glm::vec4 result = color * tint;
    // Groups fade alpha alone: 0.8 under an effective 0.5 gives 0.4.
    result.w *= CanvasGroup::EffectiveAlpha(Object());
    return result;
}

void Graphic::GraphicFields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, color);
    STAGESTRIKE_FIELD(visitor, raycastTarget);
}
