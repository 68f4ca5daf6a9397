/*
 * Runs the item shop: it shows a category as a grid of clickable tiles, sells random unlocks for a
 * rising price and keeps catalogue and price in stored settings. Creation restores both and wires
 * the tabs; the first run builds the first shelf. Clicks come back by operation name, change
 * storesCurrent, pass through SaveDataset and end in CreateItems, which rebuilds the tiles. An
 * unlock is charged first, then a routine flashes random tiles while FrameTick counts the time
 * down, and SetBuy records the result. AnimationTimerActive ties these together: while it is set,
 * tab switches, selections and further unlocks return at once.
 */
#include "store/UIStore.h"

#include <algorithm>
#include <string>

#include "core/AppValueController.h"
#include "platform/base/Log.h"
#include "platform/resources/RecordJson.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/SoundManager.h"
#include "store/UIStoreItemPrefab.h"
#include "ui/ScreenControls.h"
#include "ui/UIManager.h"

namespace {

// The price after the last unlock survives restarts under this key.
constexpr const char* kItemPriceKey = "ItemPrice";
// Holds the name of the last selected item, written by SetSelect beside the catalogue, whose own
// isSelected marks are kept per category.
constexpr const char* kSelectedItemKey = "CurrentPlayerName";

const glm::vec4 kSelectedColor{1.0f, 0.82f, 0.10f, 1.0f};
const glm::vec4 kPlainColor{0.32f, 0.84f, 0.38f, 1.0f};
const glm::vec4 kPickColor{0.96f, 0.24f, 0.24f, 1.0f};
const glm::vec4 kTabColor{0.20f, 0.26f, 0.42f, 1.0f};
const glm::vec4 kShownTabColor{0.16f, 0.55f, 0.98f, 1.0f};

// Eases from a to b as x goes from 0 to 1 and stays at b beyond that; a and b are results, not
// limits of x. With a = 0, b = 5 and x = 0.5 the factor is 0.75 - 0.25 = 0.5, giving 2.5.
float SmoothStep(float a, float b, float x) {
    const float c = std::clamp(x, 0.0f, 1.0f);
    return a + (b - a) * (3.0f * c * c - 2.0f * c * c * c);
}

// A button whose click calls one of the store's operations with a number.
void Wire(SceneObject& buttonObject, SceneObject& store, const char* operation, int argument) {
    // An object without a Button is passed over, so a tab or tile lacking one stays on screen but
    // does not react.
    Button* button = buttonObject.GetComponent<Button>();
    if (button == nullptr) {
        return;
    }
    // The click is stored as text and resolved by name, so the operation must be one that
    // UIStore::Operations registers with AddInt.
    UiAction action;
    action.target = &store;
    action.component = std::string(UIStore::StaticTypeName);
    action.operation = operation;
    action.argumentType = UiAction::ArgumentType::Int;
    action.argument = std::to_string(argument);
    // Earlier handlers are dropped, so wiring a button twice cannot make one click act twice.
    button->onClick.clear();
    button->onClick.push_back(std::move(action));
}

// Null when there is no controller; callers test for that before touching money or price.
AppValueController* Values() {
    return AppValueController::Instance.Get();
}

// The unlock price lives in the shared controller, not in the store component. The reference lets
// callers change it in place.
int32_t& Price(AppValueController& values) {
    return values.StabilSpendCoin;
}

}  // namespace

// Only configuration is listed. Working state such as storesCurrent, the roulette's timers and
// NotPurchasedItems stays out, because it is rebuilt at run time.
void UIStore::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, IncreaseValue);
    STAGESTRIKE_FIELD(v, CoinCountText);
    STAGESTRIKE_FIELD(v, UnlockRandomCoinText);
    STAGESTRIKE_FIELD(v, RewardCoinText);
    STAGESTRIKE_FIELD(v, startValue);
    STAGESTRIKE_FIELD(v, endValue);
    STAGESTRIKE_FIELD(v, BlockImage);
    STAGESTRIKE_FIELD(v, UnlockButton);
    STAGESTRIKE_FIELD(v, UnlockButtonText);
    STAGESTRIKE_FIELD(v, UnlockPrice);
    STAGESTRIKE_FIELD(v, storesSave);
    STAGESTRIKE_FIELD(v, UIStoreItemPrefab);
    STAGESTRIKE_FIELD(v, UIStoreItemsName);
    STAGESTRIKE_FIELD(v, ItemParent);
    STAGESTRIKE_FIELD(v, CategoryParent);
    STAGESTRIKE_FIELD(v, CurrentCategoryIndex);
    STAGESTRIKE_FIELD(v, time);
    STAGESTRIKE_FIELD(v, TileColumns);
    STAGESTRIKE_FIELD(v, TileSpacing);
}

// The names are a contract with Wire, which passes "CreateItems" and "SetSelect" as plain text; a
// rename on one side alone breaks the clicks without a compile error.
void UIStore::Operations(OperationList& ops) {
    ops.AddInt("CreateItems", [this](int index) { CreateItems(index); });
    ops.AddInt("SetSelect", [this](int index) { SetSelect(index); });
    ops.Add("SetUnlockRandomButton", [this] { SetUnlockRandomButton(); });
    ops.Add("SetADSRewardCoinButton", [this] { SetADSRewardCoinButton(); });
    ops.Add("SetBackButton", [this] { SetBackButton(); });
    ops.Add("UIUpdate", [this] { UIUpdate(); });
}

void UIStore::OnCreated() {
    // The unlock price rises with every unlock and is stored each time; read it back so that a
    // restart does not start the price over.
    StoredSettings& store = SettingsStore::Of(GetWorld());
    if (AppValueController* values = Values(); values != nullptr && store.HasKey(kItemPriceKey)) {
        // A negative price would pay the player for an unlock.
        Price(*values) = store.GetCount(kItemPriceKey, Price(*values));
    }
    // storesCurrent must be filled here, since the first run builds its tiles from it. With no
    // stored price, the controller's own value stands.
    CheckAndUpdateDataset();
    CreateStore();
}

void UIStore::OnEnabled() {
    UIUpdate();
}

void UIStore::OnFirstRun() {
    // The store opens on category 0 whatever CurrentCategoryIndex was configured to.
    CreateItems(0);
}

// A stored catalogue wins over the configured one, so edits to storesSave do not reach a player
// who already has a stored copy.
void UIStore::CheckAndUpdateDataset() {
    if (SettingsStore::Of(GetWorld()).HasKey(UIStoreItemsName)) {
        GetParkSystem();
    } else {
        SaveDataset(false);
    }
}

void UIStore::GetParkSystem() {
    const std::string text = SettingsStore::Of(GetWorld()).GetString(UIStoreItemsName);
    // Parsed into a local, so a failed read leaves nothing half-filled in storesCurrent.
    Stores stored;
    if (!FromJson(text, stored, "UIStore: the stored catalogue \"" + UIStoreItemsName + "\"") ||
        stored.categories.empty()) {
        // A damaged catalogue would leave the store empty for good; start again from the
        // configured one (the owned items are lost with the damaged text either way).
        Log::Error("UIStore: the stored catalogue under \"" + UIStoreItemsName +
                   "\" cannot be read; the configured catalogue is stored in its place");
        SaveDataset(false);
        return;
    }
    storesCurrent = std::move(stored);
    SaveDataset(true);
}

// Writes storesCurrent when IsUpdate is true, otherwise the configured storesSave, then reads the
// text back into storesCurrent. That read is what fills storesCurrent on first use. It also
// replaces the vectors, so pointers and references to items taken before the call must not be used
// after it.
void UIStore::SaveDataset(bool IsUpdate) {
    StoredSettings& store = SettingsStore::Of(GetWorld());
    store.SetString(UIStoreItemsName, ToJson(IsUpdate ? storesCurrent : storesSave));
    Stores fresh;
    if (FromJson(store.GetString(UIStoreItemsName), fresh, "UIStore: the stored catalogue")) {
        storesCurrent = std::move(fresh);
    }
}

void UIStore::CreateStore() {
    SceneObject* tabs = CategoryParent.Get();
    if (tabs == nullptr) {
        return;
    }
    const std::vector<SceneObject*> children = tabs->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        // Tabs are wired by position without looking at the catalogue; CreateItems rejects a tab
        // that has no category.
        Wire(*children[i], Object(), "CreateItems", static_cast<int>(i));
    }
}

// Gives null for an index outside the catalogue. The pointer leads into storesCurrent and holds
// only until the next SaveDataset.
std::vector<UIStore::Items>* UIStore::ShownItems() {
    if (CurrentCategoryIndex < 0 ||
        static_cast<size_t>(CurrentCategoryIndex) >= storesCurrent.categories.size()) {
        return nullptr;
    }
    return &storesCurrent.categories[static_cast<size_t>(CurrentCategoryIndex)].items;
}

void UIStore::ColourOutline(SceneObject& tile, const glm::vec4& color, bool show) {
    // The leading :: is needed because the member UIStoreItemPrefab hides the class of the same
    // name inside UIStore.
    if (auto* item = tile.GetComponent<::UIStoreItemPrefab>(); item != nullptr && item->Outline) {
        item->Outline->SetColor(color);
        // With show false only the colour changes and the outline stays as visible as it was;
        // nothing here hides one.
        if (show) {
            item->Outline->Object().SetActive(true);
        }
    }
}

// Rebuilds the whole shelf for a category, and also serves as the refresh after a selection or
// purchase. A bad index returns before anything is destroyed, so the old shelf stays up.
void UIStore::CreateItems(int categoryIndex) {
    if (AnimationTimerActive) {
        return;
    }
    if (categoryIndex < 0 ||
        static_cast<size_t>(categoryIndex) >= storesCurrent.categories.size()) {
        Log::Error("UIStore: there is no category " + std::to_string(categoryIndex) + " of " +
                   std::to_string(storesCurrent.categories.size()) +
                   "; each tab needs a category in the catalogue");
        return;
    }
    SceneObject* parent = ItemParent.Get();
    if (parent != nullptr) {
        // Walks a copy of the child list, so the loop does not depend on what Destroy does to the
        // original.
        for (SceneObject* old : std::vector<SceneObject*>(parent->Children())) {
            GetWorld().Destroy(old);
        }
    }
    CurrentCategoryIndex = categoryIndex;
    if (SceneObject* tabs = CategoryParent.Get(); tabs != nullptr) {
        const std::vector<SceneObject*> children = tabs->Children();
        for (size_t i = 0; i < children.size(); ++i) {
            if (Image* tab = children[i]->GetComponent<Image>(); tab != nullptr) {
                tab->SetColor(static_cast<int>(i) == categoryIndex ? kShownTabColor : kTabColor);
            }
        }
    }
    std::vector<Items>& items = *ShownItems();
    Template* tileTemplate = UIStoreItemPrefab.Get();
    // At least one column, because the row and column sums below divide by it. Rows round up: 7
    // items in 3 columns give (7 + 2) / 3 = 3.
    const int columns = std::max(TileColumns, 1);
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (size_t a = 0; a < items.size() && tileTemplate != nullptr && parent != nullptr; ++a) {
        SceneObject* tile = tileTemplate->Instantiate(GetWorld(), parent);
        if (tile == nullptr) {
            break;
        }
        const int column = static_cast<int>(a) % columns;
        const int row = static_cast<int>(a) / columns;
        // Centres the grid on the parent's origin, with row 0 at the highest y. With 7 items, 3
        // columns and a spacing of 300, item 6 is in column 0, row 2, so x = (0 - 1) * 300 = -300
        // and y = (1 - 2) * 300 = -300.
        tile->SetLocalPosition({(column - (columns - 1) * 0.5f) * TileSpacing.x,
                                ((rows - 1) * 0.5f - row) * TileSpacing.y, 0.0f});
        const Items& item = items[a];
        if (auto* view = tile->GetComponent<::UIStoreItemPrefab>(); view != nullptr) {
            view->ItemProperties = item;
            view->Index = static_cast<int32_t>(a);
            if (view->ItemSprite) {
                view->ItemSprite->picture = item.ItemSprite;
            }
            if (view->ItemNameText) {
                view->ItemNameText->SetText(item.ItemName);
            }
            if (view->LockBG) {
                view->LockBG->SetActive(!item.isBuyed);
            }
        }
        ColourOutline(*tile, item.isBuyed && item.isSelected ? kSelectedColor : kPlainColor, false);
        // The argument is the position in the category, which is what SetSelect expects; SetBuy
        // counts differently.
        Wire(*tile, Object(), "SetSelect", static_cast<int>(a));
    }
    // Must follow the change of CurrentCategoryIndex, since the list holds positions in the shown
    // category and the roulette draws from it.
    CheckNotPurchased();
    UIUpdate();  // the unlock button follows the shelf shown
}

// If items 0 and 3 of five are owned, the list becomes {1, 2, 4}.
void UIStore::CheckNotPurchased() {
    NotPurchasedItems.clear();
    if (std::vector<Items>* items = ShownItems(); items != nullptr) {
        for (size_t a = 0; a < items->size(); ++a) {
            if (!(*items)[a].isBuyed) {
                NotPurchasedItems.push_back(static_cast<int32_t>(a));
            }
        }
    }
}

// Selects by name, so entries sharing a name are selected together. Marks are cleared in the shown
// category only.
void UIStore::SetSelect(int index) {
    if (AnimationTimerActive) {
        return;
    }
    std::vector<Items>* items = ShownItems();
    if (items == nullptr || index < 0 || static_cast<size_t>(index) >= items->size()) {
        return;
    }
    const std::string name = (*items)[static_cast<size_t>(index)].ItemName;
    // Every entry with this name must be owned; one locked namesake is enough to refuse the
    // selection.
    for (const Items& item : *items) {
        if (item.ItemName == name && !item.isBuyed) {
            return;  // a locked tile does nothing
        }
    }
    for (Items& item : *items) {
        item.isSelected = false;
    }
    for (Items& item : *items) {
        if (item.ItemName == name) {
            item.isSelected = true;
            SettingsStore::Of(GetWorld()).SetString(kSelectedItemKey, name);
            Log::Info("TIKLANDI -> " + name);
        }
    }
    // From here on items may point into a replaced catalogue and must not be used.
    SaveDataset(true);
    CreateItems(CurrentCategoryIndex);
    UIUpdate();
}

// ItemIndex counts within NotPurchasedItems, not within the category: with {1, 2, 4}, index 2
// unlocks item 4. It does nothing while the roulette flag is set, so the routine calls it only
// after its loop has ended.
void UIStore::SetBuy(int ItemIndex) {
    if (AnimationTimerActive) {
        return;
    }
    std::vector<Items>* items = ShownItems();
    if (items == nullptr || ItemIndex < 0 ||
        static_cast<size_t>(ItemIndex) >= NotPurchasedItems.size()) {
        return;
    }
    const std::string name =
        (*items)[static_cast<size_t>(NotPurchasedItems[static_cast<size_t>(ItemIndex)])].ItemName;
    // Also clears the marks the roulette left on each item it passed over.
    for (Items& item : *items) {
        item.isSelected = false;
    }
    int position = 0;
    // All entries with the name become owned, and position ends on the last of them.
    for (size_t a = 0; a < items->size(); ++a) {
        if ((*items)[a].ItemName == name) {
            (*items)[a].isBuyed = true;
            Log::Info("SATIN ALINDI -> " + name);
            position = static_cast<int>(a);
        }
    }
    // Ownership has to be set before this call, because SetSelect refuses locked items.
    SetSelect(position);
    SaveDataset(true);
    CreateItems(CurrentCategoryIndex);
    UIUpdate();
}

void UIStore::SetUnlockRandomButton() {
    if (AnimationTimerActive) {
        return;
    }
    AppValueController* values = Values();
    if (values == nullptr) {
        return;
    }
    // Spending is expressed as a negative amount, both in this check and in the payment below.
    if (!values->GameMoneyEconomyIsEnoughMoneyForBuy(-Price(*values))) {
        Log::Info("PARAN YETMİYOR");
        return;
    }
    if (ShelfFull()) {
        // A full shelf has nothing to sell: the price must not rise for nothing.
        Log::Info("ITEM BITTI");
        UIUpdate();
        return;
    }
    if (Button* button = UnlockButton.Get(); button != nullptr) {
        button->SetInteractable(true);
    }
    // The player pays the current price and only the next unlock costs more: at a price of 500
    // with IncreaseValue 250, 500 coins go and 750 is stored.
    values->GameMoneyEconomy(-Price(*values));
    Price(*values) += IncreaseValue;
    StoredSettings& store = SettingsStore::Of(GetWorld());
    store.SetInt(kItemPriceKey, Price(*values));
    Log::Info(std::to_string(store.GetInt(kItemPriceKey)));
    StartRoutine(SetRandomSelectButtonAnimation());
    UIUpdate();
}

// Picks a random unowned item, flashing candidates at growing intervals until FrameTick clears the
// flag, then hands the last pick to SetBuy. The blocker is looked up afresh after each wait, as
// the object may have gone in the meantime.
TimedRoutine UIStore::SetRandomSelectButtonAnimation() {
    if (Image* blocker = BlockImage.Get(); blocker != nullptr) {
        blocker->Object().SetActive(true);
    }
    // The reset clears the timer and the flag, so both must be set after it.
    ResetRandomSelectAnimation();
    timeTemp = time;
    AnimationTimerActive = true;
    int chosen = 0;
    if (NotPurchasedItems.empty()) {
        Log::Info("ITEM BITTI");
        co_await Wait::Seconds(1.0f);
        if (Image* blocker = BlockImage.Get(); blocker != nullptr) {
            blocker->Object().SetActive(false);
        }
        UIUpdate();
        co_return;
    }
    while (AnimationTimerActive) {
        // Moves by one frame's time per step, not by the time waited, so the slowdown depends on
        // the number of steps. At 60 frames a second and the default curve, t is about 0.5 after
        // 30 steps and the delay is 0.4 * 2.5 = 1 second; from t = 1 it stays at 2 seconds.
        t += GetWorld().Time().deltaTime;
        OUT = 0.4f * SmoothStep(startValue, endValue, t);
        SceneObject* parent = ItemParent.Get();
        const std::vector<SceneObject*> tiles =
            parent != nullptr ? parent->Children() : std::vector<SceneObject*>{};
        // Turns the previous pick back to the plain colour before the next one is marked.
        for (SceneObject* tile : tiles) {
            auto* view = tile->GetComponent<::UIStoreItemPrefab>();
            if (view != nullptr && !view->ItemProperties.isBuyed) {
                ColourOutline(*tile, kPlainColor, false);
            }
        }
        const int count = static_cast<int>(NotPurchasedItems.size());
        Random& random = GetWorld().Subsystem<Random>();
        int k = random.Range(0, count);
        if (k == chosen) {
            k = random.Range(0, count);  // one redraw; a repeat after it stands
        }
        std::vector<Items>& items = *ShownItems();
        // Two lookups: k chooses an entry of NotPurchasedItems, and that entry is the position in
        // the category.
        Items& picked = items[static_cast<size_t>(NotPurchasedItems[static_cast<size_t>(k)])];
        for (SceneObject* tile : tiles) {
            auto* view = tile->GetComponent<::UIStoreItemPrefab>();
            if (view != nullptr && view->ItemProperties.ItemName == picked.ItemName) {
                ColourOutline(*tile, kPickColor, true);
            }
        }
        picked.isSelected = true;
        chosen = k;
        SoundManager::Play(SoundManager::SoundID::ButtonPress);  // the roulette's tick
        // The flag is tested only after this wait, so the last pick keeps its full delay and the
        // roulette can run somewhat longer than time.
        co_await Wait::Seconds(OUT);
    }
    OUT = 0.0f;
    // The next roulette must start at the fast end of the curve.
    t = 0.0f;
    SetBuy(chosen);
    SoundManager::Play(SoundManager::SoundID::StoreUnlock);
    co_await Wait::NextFrame();
    co_await Wait::Seconds(1.0f);
    if (Image* blocker = BlockImage.Get(); blocker != nullptr) {
        blocker->Object().SetActive(false);
    }
    UIUpdate();
}

void UIStore::ResetRandomSelectAnimation() {
    timeTemp = 0.0f;
    AnimationTimerActive = false;
}

// Counts the roulette down independently of its steps. The flag falls on the tick after the time
// is used up: 0.05 seconds at 0.02 a tick goes 0.03, 0.01, -0.01, and the fourth tick clears it.
void UIStore::FrameTick() {
    if (!AnimationTimerActive) {
        return;
    }
    if (timeTemp <= 0.0f) {
        AnimationTimerActive = false;
    } else {
        timeTemp -= GetWorld().Time().deltaTime;
    }
}

// Recomputes button, captions and prices from the controller and the shown shelf, so it has to run
// after each change of money, price, ownership or category.
void UIStore::UIUpdate() {
    AppValueController* values = Values();
    if (values == nullptr) {
        return;
    }
    const bool enough = values->GameMoneyEconomyIsEnoughMoneyForBuy(-Price(*values));
    if (!enough) {
        Log::Info("PARAN YETMİYOR");
    }
    const bool full = ShelfFull();
    if (Button* button = UnlockButton.Get(); button != nullptr) {
        button->SetInteractable(enough && !full);
    }
    ScreenControls::SetLabel(CoinCountText, std::to_string(values->MONEY));
    // A price is what the player pays: the number beside a coin, not a "+" that reads as a gain.
    const std::string price = std::to_string(Price(*values));
    ScreenControls::SetLabel(RewardCoinText, price);
    ScreenControls::SetLabel(UnlockRandomCoinText, price);
    ScreenControls::SetLabel(UnlockButtonText, full ? "All Unlocked" : "Unlock Random");
    if (SceneObject* shownPrice = UnlockPrice.Get(); shownPrice != nullptr) {
        shownPrice->SetActive(!full);
    }
}

bool UIStore::ShelfFull() {
    const std::vector<Items>* items = ShownItems();
    // The emptiness test matters because all_of is true for an empty range, which would show a
    // category without items as fully unlocked.
    return items != nullptr && !items->empty() &&
           std::ranges::all_of(*items, [](const Items& item) { return item.isBuyed; });
}

void UIStore::SetBackButton() {
    ScreenControls::RequestScreen(static_cast<int>(UIManager::UIPrefabNames::MainMenu));
}
