#pragma once

#include "platform/scene/Component.h"

class Text;

// A category tab of the store; its button shows the category's items.
class UIStoreCategoryPrefab : public Component {
public:
    STAGESTRIKE_COMPONENT(UIStoreCategoryPrefab)

    ObjectRef<Text> CategoryNameText;

    void Fields(FieldVisitor& v) override;
};
