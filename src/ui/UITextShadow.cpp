/*
 * Copies the source label's text into this object's own label on each late tick, setting it only
 * when the two differ.
 */
#include "ui/UITextShadow.h"

#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

void UITextShadow::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, Source);
}

Text* UITextShadow::Shadowed() {
    if (Text* source = Source.Get(); source != nullptr) {
        return source;
    }
    SceneObject* parent = Object().Parent();
    if (parent == nullptr) {
        return nullptr;
    }
    const auto& siblings = parent->Children();
    // With sibling index 2 of four children this gives 3, the last one; from index 3 it gives 4,
    // which is out of range, so the result is null.
    const size_t next = static_cast<size_t>(Object().SiblingIndex()) + 1;
    return next < siblings.size() ? siblings[next]->GetComponent<Text>() : nullptr;
}

void UITextShadow::LateFrameTick() {
    Text* source = Shadowed();
    Text* own = Object().GetComponent<Text>();
    if (source != nullptr && own != nullptr && own->GetText() != source->GetText()) {
        own->SetText(source->GetText());
    }
}
