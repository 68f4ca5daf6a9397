#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

// A widget's rectangle inside its parent's. The anchors are fractions of the parent's rectangle
// (equal anchors pin a point, different ones stretch); the pivot is the fraction of this
// rectangle that sits at the anchored position, and the point it scales and turns around.
// The anchored position is the object's local position (x, y in canvas units), so moving the
// object moves the widget; its local scale and z rotation scale and turn it.
class RectTransform final : public Component {
public:
    STAGESTRIKE_COMPONENT(RectTransform)

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};  // canvas units added to the anchors' span

    void Fields(FieldVisitor& visitor) override;

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
};

// The laid-out rectangle of a UI object: its corners in its own space and the map from that
// space to logical screen pixels (origin bottom left).
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::mat3 toScreen{1.0f};

    glm::vec2 ToScreen(glm::vec2 local) const;
    // False when the map cannot be inverted (scaled to nothing).
    bool FromScreen(glm::vec2 screen, glm::vec2& local) const;
    bool Contains(glm::vec2 screen) const;
};

class SceneObject;

namespace UiLayout {
// The object's rectangle under its canvas; an object without a RectTransform fills its parent.
// False when the object is not under a Canvas.
bool Compute(const SceneObject& object, UiRect& out);
}  // namespace UiLayout
