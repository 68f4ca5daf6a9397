/*
 * Exposes a tile's references and item data to the field visitor; UIStore::CreateItems fills them
 * for each new tile.
 */
#include "store/UIStoreItemPrefab.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void UIStoreItemPrefab::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, Outline);
    STAGESTRIKE_FIELD(v, ItemSprite);
    STAGESTRIKE_FIELD(v, ItemNameText);
    STAGESTRIKE_FIELD(v, LockBG);
    STAGESTRIKE_FIELD(v, ItemProperties);
    STAGESTRIKE_FIELD(v, Index);
}
