/*
 * Exposes the tab's caption reference to the field visitor, nothing more.
 */
#include "store/UIStoreCategoryPrefab.h"

#include "platform/resources/Fields.h"
#include "platform/ui/Text.h"

void UIStoreCategoryPrefab::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, CategoryNameText);
}
