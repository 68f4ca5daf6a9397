#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/Texture.h"
#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"

class Button;
class Image;
class Text;

// The item store: the items of one category at a time as a grid of tiles, a tab per category.
// Items are never bought one by one: "Unlock Random" takes the unlock price, runs a short
// roulette over the not-yet-owned items of the shown category and unlocks the one it stops on;
// the price then rises. Owned items can be selected. The whole catalogue is one record stored as
// JSON; the first opening stores the configured one, and from then on the stored copy is the
// truth, rewritten after every change.
class UIStore : public Component {
public:
    STAGESTRIKE_COMPONENT(UIStore)

    struct Items {
        std::string ItemInspectorName;  // a label of the configuration; not read
        std::string ItemName;           // the item's identity: items match by this text
        bool isSelected = false;
        bool isBuyed = false;
        int32_t Price = 0;             // kept with the item; every unlock costs the shared price
        AssetRef<Texture> ItemSprite;  // stored as the picture's resource path

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, ItemInspectorName);
            STAGESTRIKE_FIELD(v, ItemName);
            STAGESTRIKE_FIELD(v, isSelected);
            STAGESTRIKE_FIELD(v, isBuyed);
            STAGESTRIKE_FIELD(v, Price);
            STAGESTRIKE_FIELD(v, ItemSprite);
        }
    };

    struct Category {
        std::string CategoryName;
        std::vector<Items> items;

        void Fields(FieldVisitor& v) {
            STAGESTRIKE_FIELD(v, CategoryName);
            STAGESTRIKE_FIELD(v, items);
        }
    };

    struct Stores {
        std::vector<Category> categories;

        void Fields(FieldVisitor& v) { STAGESTRIKE_FIELD(v, categories); }
    };

    int32_t IncreaseValue = 250;  // coins added to the unlock price after each unlock
    ObjectRef<Text> CoinCountText;
    ObjectRef<Text> UnlockRandomCoinText;
    ObjectRef<Text> RewardCoinText;
    float startValue = 0.0f;      // the roulette's delay curve runs from here...
    float endValue = 5.0f;        // ...to here
    ObjectRef<Image> BlockImage;  // stops presses while the roulette runs
    ObjectRef<Button> UnlockButton;
    ObjectRef<Text> UnlockButtonText;
    ObjectRef<SceneObject> UnlockPrice;    // the price beside the caption; hidden on a full shelf
    float OUT = 0.0f;                      // seconds between two roulette steps
    float t = 0.0f;                        // position on the delay curve
    Stores storesSave;                     // the configured catalogue, stored on first use
    Stores storesCurrent;                  // the last catalogue read back from storage
    AssetRef<Template> UIStoreItemPrefab;  // one tile
    std::string UIStoreItemsName = "UIStoreItems";
    ObjectRef<SceneObject> ItemParent;      // holds the tiles
    ObjectRef<SceneObject> CategoryParent;  // child i is the tab of category i
    // Positions, in the shown category, of the items not owned yet, in tile order.
    std::vector<int32_t> NotPurchasedItems;
    int32_t CurrentCategoryIndex = 0;
    bool AnimationTimerActive = false;  // the roulette runs; every store action waits
    float time = 5.0f;                  // seconds the roulette runs
    float timeTemp = 0.0f;              // seconds of roulette left
    int32_t TileColumns = 3;
    glm::vec2 TileSpacing{300.0f, 300.0f};  // canvas units from one tile's centre to the next

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void CheckAndUpdateDataset();
    void GetParkSystem();
    void SaveDataset(bool IsUpdate);
    void CreateStore();
    void CreateItems(int categoryIndex);
    void CheckNotPurchased();
    // Every item of the shown category is owned: nothing is left to unlock there.
    bool ShelfFull();
    void SetSelect(int index);
    void SetBuy(int ItemIndex);
    void SetUnlockRandomButton();
    TimedRoutine SetRandomSelectButtonAnimation();
    void ResetRandomSelectAnimation();
    void UIUpdate();
    void SetADSRewardCoinButton() {}
    void SetBackButton();

    void FrameTick() override;

    // The shown category's items; empty when the index leads nowhere.
    std::vector<Items>* ShownItems();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFirstRun() override;

private:
    void ColourOutline(SceneObject& tile, const glm::vec4& color, bool show);
};
