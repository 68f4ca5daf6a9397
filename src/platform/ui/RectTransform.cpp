/*
 * Lays out UI objects and converts points between their space and the screen. Compute climbs the
 * parents until it meets a canvas, then builds each rectangle and its map from the parent's on the
 * way back down. The resulting UiRect carries all that FromScreen and Contains need for hit tests.
 * No layout is kept here between calls, so each call costs a walk up the hierarchy.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include <glm/glm.hpp>

#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

void RectTransform::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, anchorMin);
    STAGESTRIKE_FIELD(visitor, anchorMax);
    STAGESTRIKE_FIELD(visitor, pivot);
    STAGESTRIKE_FIELD(visitor, sizeDelta);
}

glm::vec2 RectTransform::AnchoredPosition() const {
    return glm::vec2(Object().LocalPosition());
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    const glm::vec3 local = Object().LocalPosition();
    // Depth is carried over, since the anchored position covers only x and y.
    Object().SetLocalPosition({position.x, position.y, local.z});
}

glm::vec2 UiRect::ToScreen(glm::vec2 local) const {
    return glm::vec2(toScreen * glm::vec3(local, 1.0f));
}

bool UiRect::FromScreen(glm::vec2 screen, glm::vec2& local) const {
    const float det = glm::determinant(toScreen);
    // A zero scale on either axis, here or in an ancestor, makes the determinant zero; local is
    // then left unwritten.
    if (std::abs(det) < 1e-9f) {
        return false;
    }
    local = glm::vec2(glm::inverse(toScreen) * glm::vec3(screen, 1.0f));
    return true;
}

bool UiRect::Contains(glm::vec2 screen) const {
    glm::vec2 local;
    if (!FromScreen(screen, local)) {
        return false;
    }
    // All four edges count as inside.
    return local.x >= min.x && local.y >= min.y && local.x <= min.x + size.x &&
           local.y <= min.y + size.y;
}

namespace {

// Applied to a point, this scales first, then turns counter-clockwise, then translates.
glm::mat3 Affine(glm::vec2 translate, float degrees, glm::vec2 scale) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    // Column-major: columns are the images of x, y and the origin.
    return glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.0f),
                     glm::vec3(-s * scale.y, c * scale.y, 0.0f), glm::vec3(translate, 1.0f));
}

}  // namespace

namespace UiLayout {

bool Compute(const SceneObject& object, UiRect& out) {
    // A canvas ends the climb: its rectangle starts at the origin, and only its scale factor
    // enters the map.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        out.min = {0.0f, 0.0f};
        out.size = canvas->Size();
        const float scale = canvas->ScaleFactor();
        out.toScreen = Affine({0.0f, 0.0f}, 0.0f, {scale, scale});
        return true;
    }
    const SceneObject* parent = object.Parent();
    UiRect parentRect;
    if (parent == nullptr || !Compute(*parent, parentRect)) {
        return false;
    }
    const glm::vec3 local = object.LocalPosition();
    const glm::vec2 scale = glm::vec2(object.LocalScale());
    const float roll = object.LocalEulerAngles().z;
    glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, sizeDelta{0.0f};
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        anchorMin = rect->anchorMin;
        anchorMax = rect->anchorMax;
        pivot = rect->pivot;
        sizeDelta = rect->sizeDelta;
    }
    const glm::vec2 areaMin = parentRect.min + parentRect.size * anchorMin;
    const glm::vec2 areaSize = parentRect.size * (anchorMax - anchorMin);
    const glm::vec2 size = areaSize + sizeDelta;
    // With an 800 by 600 parent at the origin, both anchors at 0.5 and a local position of (10,
    // 0), the area is the single point (400, 300) and the pivot lands on (410, 300).
    const glm::vec2 pivotPoint = areaMin + areaSize * pivot + glm::vec2(local);
    out.size = size;
    // Placing the pivot at the local origin makes scale and rotation act around it. Size 100 with
    // pivot 0.5 gives a min of -50.
    out.min = -size * pivot;
    out.toScreen =
        parentRect.toScreen * Affine(pivotPoint, roll > 180.0f ? roll - 360.0f : roll, scale);
    return true;
}

}  // namespace UiLayout
