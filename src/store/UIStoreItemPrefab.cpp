#include "store/UIStoreItemPrefab.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void UIStoreItemPrefab::Fields(FieldVisitor& v) {
    Field(v, "Outline", Outline);
    Field(v, "ItemSprite", ItemSprite);
    Field(v, "ItemNameText", ItemNameText);
    Field(v, "LockBG", LockBG);
    Field(v, "ItemProperties", ItemProperties);
    Field(v, "Index", Index);
}
