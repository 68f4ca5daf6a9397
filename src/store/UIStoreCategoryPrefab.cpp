#include "store/UIStoreCategoryPrefab.h"

#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Fields.h"
#include "platform/ui/Text.h"

STAGESTRIKE_REGISTER_COMPONENT(UIStoreCategoryPrefab)

void UIStoreCategoryPrefab::Fields(FieldVisitor& v) {
    Field(v, "CategoryNameText", CategoryNameText);
}
