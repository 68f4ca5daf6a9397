#pragma once

#include "platform/scene/Component.h"

class Text;

// A drop shadow for a label: the text of its source, drawn by this object's own label, which
// sits just before the source among its siblings so the source covers it. Without a source it
// shadows the label of its next sibling.
class UITextShadow : public Component {
public:
    STAGESTRIKE_COMPONENT(UITextShadow)

    ObjectRef<Text> Source;

    Text* Shadowed();

    void Fields(FieldVisitor& v) override;
    void LateFrameTick() override;

protected:
    void OnEnabled() override { LateFrameTick(); }
};
