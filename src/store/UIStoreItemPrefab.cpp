#include "store/UIStoreItemPrefab.h"

#include "platform/resources/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

STAGESTRIKE_REGISTER_COMPONENT(UIStoreItemPrefab)

void UIStoreItemPrefab::Fields(FieldVisitor& v) {
    Field(v, "Outline", Outline);
    Field(v, "ItemSprite", ItemSprite);
    Field(v, "ItemNameText", ItemNameText);
    Field(v, "LockBG", LockBG);
    Field(v, "ItemProperties", ItemProperties);
    Field(v, "Index", Index);
}
