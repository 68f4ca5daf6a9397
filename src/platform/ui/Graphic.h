#pragma once

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

class UiMeshBuilder;
struct UiRect;

// A visible widget: an image or a text. Draws in hierarchy order, so later siblings and children
// cover earlier ones; the topmost one that is a press target takes a press.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;  // presses can land on it

    // The colour it is drawn with: its own, tinted by a button, faded by canvas groups.
    glm::vec4 DrawColor() const;
    void SetTint(const glm::vec4& value) { tint = value; }

    virtual void Build(UiMeshBuilder& builder, const UiRect& rect) = 0;

protected:
    void GraphicFields(FieldVisitor& visitor);

private:
    glm::vec4 tint{1.0f};
};
