#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "store/UIStore.h"

class Image;
class Text;

// A tile of the store's grid: the item's picture, a lock while it is not owned, and an outline
// whose colour tells owned-and-selected (yellow) from the rest (green), and the roulette's pick
// (red).
class UIStoreItemPrefab : public Component {
public:
    STAGESTRIKE_COMPONENT(UIStoreItemPrefab)

    ObjectRef<Image> Outline;
    ObjectRef<Image> ItemSprite;
    ObjectRef<Text> ItemNameText;
    ObjectRef<SceneObject> LockBG;
    UIStore::Items ItemProperties;  // a copy of the catalogue's record, made with the tile
    int32_t Index = 0;

    void Fields(FieldVisitor& v) override;
};
