/*
 * Checks the store screen: its saved catalogue, its tabs and tiles, and the random unlock with its
 * rising price. Tests open a screen built from the JSON below, press its buttons or call its
 * methods, and read the result from the screen, from the shared values and from the string store.
 * The catalogue is kept under UIStoreItems, the price under ItemPrice and the chosen item's name
 * under CurrentPlayerName. An unlock takes the coins at once and then plays a roulette, which has
 * to run to its end before the won item is looked up. Coins are held both in the store and in
 * values, so a test that changes them sets both before opening.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/base/Log.h"
#include "platform/resources/RecordJson.h"
#include "platform/scene/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/UIStore.h"
#include "store/UIStoreItemPrefab.h"
#include "ui/ScreenFixture.h"

namespace {

// Two categories: hats (one owned and selected, two locked) and boards (all locked).
constexpr const char* kStore = R"({
  "name": "Store",
  "components": [
    { "type": "UIStore",
      "fields": {
        "IncreaseValue": 250, "CoinCountText": "Coins", "UnlockRandomCoinText": "Price",
        "RewardCoinText": "Reward", "BlockImage": "Block", "UnlockButton": "Unlock",
        "UnlockButtonText": "Unlock/Caption", "UnlockPrice": "Price",
        "UIStoreItemPrefab": "StoreTile",
        "ItemParent": "Items", "CategoryParent": "Tabs",
        "storesSave": { "categories": [
          { "CategoryName": "Hats", "items": [
            { "ItemInspectorName": "Cap", "ItemName": "Cap", "isSelected": true,
              "isBuyed": true, "Price": 0, "ItemSprite": "Pictures/Store/Cap" },
            { "ItemInspectorName": "Crown", "ItemName": "Crown", "ItemSprite": "Pictures/Store/Crown" },
            { "ItemInspectorName": "Helmet", "ItemName": "Helmet", "ItemSprite": "Pictures/Store/Helmet" } ] },
          { "CategoryName": "Boards", "items": [
            { "ItemName": "Red" }, { "ItemName": "Blue" } ] } ] } } } ],
  "children": [
    { "name": "Coins", "components": [ { "type": "Text" } ] },
    { "name": "Price", "components": [ { "type": "Text" } ] },
    { "name": "Reward", "components": [ { "type": "Text" } ] },
    { "name": "Items" },
    { "name": "Tabs", "children": [
      { "name": "Hats", "components": [ { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Boards", "components": [ { "type": "Image" }, { "type": "Button" } ] } ] },
    { "name": "Unlock", "components": [ { "type": "Image" }, { "type": "Button" } ],
      "children": [ { "name": "Caption", "components": [ { "type": "Text" } ] } ] },
    { "name": "Block", "active": false, "components": [ { "type": "Image" } ] }
  ]
})";

// The texts in the fields name child objects of the tile. The outline starts hidden and the lock
// shown, and the button that a tap reaches sits on the tile's root.
constexpr const char* kTile = R"({
  "name": "Tile",
  "components": [
    { "type": "Image" }, { "type": "Button" },
    { "type": "UIStoreItemPrefab",
      "fields": { "Outline": "Outline", "ItemSprite": "Picture", "LockBG": "Lock" } } ],
  "children": [
    { "name": "Outline", "active": false, "components": [ { "type": "Image" } ] },
    { "name": "Picture", "components": [ { "type": "Image" } ] },
    { "name": "Lock", "components": [ { "type": "Image" } ] }
  ]
})";

// Outline colours: yellow for the selected item, green for one that is owned but not selected. The
// tests compare them exactly, so they have to match the store's own values digit for digit.
const glm::vec4 kYellow{1.0f, 0.82f, 0.10f, 1.0f};
const glm::vec4 kGreen{0.32f, 0.84f, 0.38f, 1.0f};

class UIStoreTest : public ScreenFixture {
protected:
    UIStoreTest() {
        assets.Write("Store", ".json", kStore);
        assets.Write("StoreTile", ".json", kTile);
        // The fixture's 1000 coins pay for one unlock at this price. That leaves 500, too few for
        // the next one at 500 + 250 = 750.
        values.StabilSpendCoin = 500;
        world->Subsystem<Random>().Seed(7);
    }

    // Destroys the screen opened before, if there is one, and creates a new one; the step lets it
    // start. What was saved stays in the string store, so a second call acts as a reopening by the
    // player.
    UIStore& Open() {
        if (SceneObject* old = screenObject.Get(); old != nullptr) {
            world->Destroy(old);
        }
        screenObject = InstantiateTemplate(*world, "Store");
        Step();
        return *screenObject->GetComponent<UIStore>();
    }
    // Changing the category replaces the tiles, and the old ones can stay in the list until their
    // destruction is carried out. Skipping them gives the right count without another step.
    std::vector<UIStoreItemPrefab*> Tiles(UIStore& store) {
        std::vector<UIStoreItemPrefab*> tiles;
        for (SceneObject* tile : store.ItemParent->Children()) {
            if (!tile->IsBeingDestroyed()) {
                tiles.push_back(tile->GetComponent<UIStoreItemPrefab>());
            }
        }
        return tiles;
    }
    // Runs the roulette to its end (its timer, the last step's delay, the closing second).
    void RunRoulette(UIStore& store) {
        // Both conditions are needed, because the blocking picture can stay up after the timer has
        // stopped. The limit of 60 * 12 = 720 frames, twelve seconds, keeps a roulette that never
        // ends from hanging the test.
        for (int i = 0;
             i < 60 * 12 && (store.AnimationTimerActive || store.BlockImage->Object().ActiveSelf());
             ++i) {
            Step();
        }
    }
    // Parses the saved text afresh on each call and returns a reference into the stored member.
    // The next call overwrites that member, so a result must not be kept across calls. If the text
    // cannot be parsed, the expectation fails and at() throws for the missing category.
    const UIStore::Category& Stored(int category) {
        stored = {};
        EXPECT_TRUE(FromJson(store->GetString("UIStoreItems"), stored));
        return stored.categories.at(static_cast<size_t>(category));
    }
    std::string Text(UIStore& s, const char* path) {
        // The leading colons are needed because this helper's own name hides the component type.
        return s.Object().Find(path)->GetComponent<::Text>()->GetText();
    }

    ObjectRef<SceneObject> screenObject;
    UIStore::Stores stored;
};

TEST_F(UIStoreTest, TheFirstOpeningStoresTheConfiguredCatalogueAsOneLineOfJson) {
    EXPECT_FALSE(store->HasKey("UIStoreItems"));
    Open();
    const std::string text = store->GetString("UIStoreItems");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // A search from position 0 backwards can match only at the very start, so a result of 0 means
    // that the text begins with this. It fixes the field names and their order.
    EXPECT_EQ(
        text.rfind(
            R"({"categories":[{"CategoryName":"Hats","items":[{"ItemInspectorName":"Cap","ItemName":"Cap","isSelected":true,"isBuyed":true,"Price":0,"ItemSprite":"Pictures/Store/Cap"},)",
            0),
        0u);
    EXPECT_EQ(Stored(1).items.size(), 2u);
}

TEST_F(UIStoreTest, ALaterOpeningReadsTheStoredCatalogueBackUnchanged) {
    Open();
    std::string text = store->GetString("UIStoreItems");
    // The player owns the crown; a configuration with more items does not change that.
    const std::string crown = R"("ItemName":"Crown","isSelected":false,"isBuyed":false)";
    // This relies on the exact order and spacing of the saved fields. If the format changed, find
    // would return npos and replace would throw.
    text.replace(text.find(crown), crown.size(),
                 R"("ItemName":"Crown","isSelected":false,"isBuyed":true)");
    store->SetString("UIStoreItems", text);
    UIStore& reopened = Open();
    // Opening must leave the saved text alone: the edited crown is neither reset to the configured
    // state nor written differently.
    EXPECT_EQ(store->GetString("UIStoreItems"), text);
    const auto tiles = Tiles(reopened);
    ASSERT_EQ(tiles.size(), 3u);
    // The crown now counts as owned, so its lock is hidden, while the helmet's is still shown. The
    // cap remains the selected item, which is why the crown's outline is green and not yellow.
    EXPECT_FALSE(tiles[1]->LockBG->ActiveSelf());
    EXPECT_TRUE(tiles[2]->LockBG->ActiveSelf());
    EXPECT_EQ(tiles[0]->Outline->color, kYellow);
    EXPECT_EQ(tiles[1]->Outline->color, kGreen);
    EXPECT_EQ(tiles[0]->ItemSprite->picture.path, "Pictures/Store/Cap");
}

TEST_F(UIStoreTest, ADamagedStoredCatalogueIsReplacedByTheConfiguredOne) {
    store->SetString("UIStoreItems", "{\"categories\": [ broken");
    Log::Capture log;
    UIStore& opened = Open();
    EXPECT_TRUE(log.ContainsError("UIStoreItems"));
    // The configured catalogue takes over as a whole: two categories, with the three hats on show.
    EXPECT_EQ(opened.storesCurrent.categories.size(), 2u);
    EXPECT_EQ(Tiles(opened).size(), 3u);
}

TEST_F(UIStoreTest, TabsShowTheirCategoryAndLockedTilesIgnoreTaps) {
    UIStore& opened = Open();
    opened.CategoryParent->Children()[1]->GetComponent<Button>()->Click();
    EXPECT_EQ(opened.CurrentCategoryIndex, 1);
    EXPECT_EQ(Tiles(opened).size(), 2u);
    // Both boards are locked, so the list of items still to be won has the same two entries as the
    // shelf.
    EXPECT_EQ(opened.NotPurchasedItems.size(), 2u);
    // The tap reaches the tile's button but must neither mark the item as selected nor write a
    // chosen name to the store.
    Tiles(opened)[0]->Object().GetComponent<Button>()->Click();
    EXPECT_FALSE(opened.storesCurrent.categories[1].items[0].isSelected);
    EXPECT_FALSE(store->HasKey("CurrentPlayerName"));
}

TEST_F(UIStoreTest, AnUnlockPaysRaisesThePriceAndSelectsTheItemAlone) {
    UIStore& opened = Open();
    EXPECT_EQ(Text(opened, "Price"), "500");
    EXPECT_EQ(Text(opened, "Unlock/Caption"), "Unlock Random");
    opened.SetUnlockRandomButton();
    EXPECT_TRUE(opened.AnimationTimerActive);
    // No frame has passed yet: payment and price rise happen in the call itself, 1000 - 500 = 500
    // coins and 500 + 250 = 750 for the next unlock.
    EXPECT_EQ(values.MONEY, 500);
    EXPECT_EQ(store->GetInt("ItemPrice"), 750);
    EXPECT_EQ(Text(opened, "Price"), "750");
    RunRoulette(opened);
    const UIStore::Category& hats = Stored(0);
    int owned = 0, selected = 0;
    std::string chosen;
    for (const UIStore::Items& item : hats.items) {
        owned += item.isBuyed ? 1 : 0;
        if (item.isSelected) {
            ++selected;
            chosen = item.ItemName;
            EXPECT_TRUE(item.isBuyed);
        }
    }
    // The cap and the won item are owned, which leaves one of the three hats locked. The selection
    // has moved from the cap to the new item, so exactly one is selected.
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(selected, 1);
    EXPECT_NE(chosen, "Cap");
    EXPECT_EQ(store->GetString("CurrentPlayerName"), chosen);
    EXPECT_EQ(opened.NotPurchasedItems.size(), 1u);
}

TEST_F(UIStoreTest, WithOneItemLeftTheRouletteAlwaysLandsOnIt) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Clears the catalogue and the price saved in the round before; otherwise the next seed
        // would open a store whose boards are already owned.
        store->DeleteAll();
        store->SetInt("MONEY", 5000);
        values.MONEY = 5000;
        values.StabilSpendCoin = 100;
        world->Subsystem<Random>().Seed(seed);
        UIStore& opened = Open();
        opened.CreateItems(1);
        opened.SetUnlockRandomButton();
        RunRoulette(opened);
        // The first unlock took one of the two boards, so this roulette has a single item to
        // choose from. The 5000 coins cover both prices, 100 and then 350.
        opened.SetUnlockRandomButton();
        RunRoulette(opened);
        for (const UIStore::Items& item : Stored(1).items) {
            EXPECT_TRUE(item.isBuyed) << item.ItemName << " with seed " << seed;
        }
    }
}

TEST_F(UIStoreTest, ExactlyEnoughCoinsUnlockAndLeaveNothing) {
    store->SetInt("MONEY", 500);
    values.MONEY = 500;
    UIStore& opened = Open();
    EXPECT_TRUE(opened.UnlockButton->IsInteractable());
    opened.SetUnlockRandomButton();
    EXPECT_EQ(values.MONEY, 0);
    // The button goes off as soon as the coins are paid, before the roulette has ended.
    EXPECT_FALSE(opened.UnlockButton->IsInteractable());
    RunRoulette(opened);
    EXPECT_EQ(Text(opened, "Coins"), "0");
}

TEST_F(UIStoreTest, TooFewCoinsChangeNothing) {
    // One coin below the price of 500, the counterpart of the exact amount in the test before.
    store->SetInt("MONEY", 499);
    values.MONEY = 499;
    UIStore& opened = Open();
    EXPECT_FALSE(opened.UnlockButton->IsInteractable());
    Log::Capture log;
    // Calling the method directly goes past the disabled button, so its own check of the coins has
    // to refuse.
    opened.SetUnlockRandomButton();
    EXPECT_TRUE(log.Contains("PARAN YETMİYOR"));
    EXPECT_FALSE(opened.AnimationTimerActive);
    EXPECT_EQ(values.MONEY, 499);
    // Opening the store does not save a price; the key appears only once an unlock has been paid
    // for.
    EXPECT_FALSE(store->HasKey("ItemPrice"));
}

TEST_F(UIStoreTest, WhileTheRouletteRunsEveryStoreActionWaits) {
    UIStore& opened = Open();
    opened.SetUnlockRandomButton();
    // After one second the roulette is still running, so the calls below meet a busy store.
    Advance(1.0f);
    opened.CreateItems(1);
    EXPECT_EQ(opened.CurrentCategoryIndex, 0);
    opened.SetSelect(0);
    EXPECT_EQ(values.MONEY, 500);
    opened.SetUnlockRandomButton();
    EXPECT_EQ(values.MONEY, 500);
    EXPECT_EQ(store->GetInt("ItemPrice"), 750);
    EXPECT_TRUE(opened.BlockImage->Object().ActiveSelf());
}

TEST_F(UIStoreTest, AFullShelfDisablesTheUnlockSaysSoAndKeepsThePrice) {
    // Enough that coins are not the reason for the disabled button: two unlocks cost 500 + 750 =
    // 1250, leaving 3750 against a price of 1000.
    store->SetInt("MONEY", 5000);
    values.MONEY = 5000;
    UIStore& opened = Open();
    opened.CreateItems(1);
    for (int i = 0; i < 2; ++i) {
        opened.SetUnlockRandomButton();
        RunRoulette(opened);
    }
    EXPECT_FALSE(opened.UnlockButton->IsInteractable());
    EXPECT_EQ(Text(opened, "Unlock/Caption"), "All Unlocked");
    EXPECT_FALSE(opened.Object().Find("Price")->ActiveSelf());
    const int before = values.MONEY;
    const int price = values.StabilSpendCoin;
    Log::Capture log;
    opened.SetUnlockRandomButton();  // a press that got through anyway
    EXPECT_TRUE(log.Contains("ITEM BITTI"));
    EXPECT_EQ(values.MONEY, before);
    EXPECT_EQ(values.StabilSpendCoin, price);
    EXPECT_EQ(store->GetInt("ItemPrice"), price);
    EXPECT_FALSE(opened.AnimationTimerActive);
    // The shelf with items left offers the unlock again, at the same price.
    opened.CreateItems(0);
    // Two hats are still locked, so the unlock comes back on this shelf.
    EXPECT_EQ(opened.CurrentCategoryIndex, 0);
    EXPECT_TRUE(opened.UnlockButton->IsInteractable());
    EXPECT_EQ(Text(opened, "Unlock/Caption"), "Unlock Random");
    EXPECT_TRUE(opened.Object().Find("Price")->ActiveSelf());
    // The price risen through the boards applies here too: there is one price for the whole store,
    // not one per category.
    EXPECT_EQ(Text(opened, "Price"), std::to_string(price));
}

TEST_F(UIStoreTest, TheStoredPriceIsReadBackWhenTheStoreOpens) {
    // The saved price has to win over the 500 that the fixture put into values.
    store->SetInt("ItemPrice", 1250);
    UIStore& opened = Open();
    EXPECT_EQ(values.StabilSpendCoin, 1250);
    EXPECT_EQ(Text(opened, "Price"), "1250");
    EXPECT_FALSE(opened.UnlockButton->IsInteractable());  // 1000 coins
}

TEST_F(UIStoreTest, TappingAnOwnedTileSelectsIt) {
    store->SetInt("MONEY", 5000);
    values.MONEY = 5000;
    UIStore& opened = Open();
    // Winning an item first moves the selection away from the cap, so the tap below has something
    // to change.
    opened.SetUnlockRandomButton();
    RunRoulette(opened);
    Tiles(opened)[0]->Object().GetComponent<Button>()->Click();
    EXPECT_TRUE(Stored(0).items[0].isSelected);
    EXPECT_EQ(store->GetString("CurrentPlayerName"), "Cap");
    int selected = 0;
    for (const UIStore::Items& item : Stored(0).items) {
        selected += item.isSelected ? 1 : 0;
    }
    // Selecting one item has to clear the mark on the one selected before.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(Tiles(opened)[0]->Outline->color, kYellow);
}

}  // namespace
