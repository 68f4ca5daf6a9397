/*
 * Holds the player's balances, keys and saved record in memory, keeps them in step with the
 * settings store, and runs the change from one scene to another. Spending and earning pass through
 * one shared helper that checks the copy in memory and the stored copy before it writes either. A
 * won level is first noted in the store as owed and later moved into the balances within one
 * transaction, so a reward outlives a restart between the two. A scene change is a chain of
 * routines: the current screen's outro, the loading overlay, then the load itself, whose progress
 * drives the overlay's slider.
 */
#include "core/AppValueController.h"

#include <algorithm>
#include <limits>

#include "core/ManagerInstance.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/resources/RecordJson.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"

ObjectRef<AppValueController> AppValueController::Instance;

namespace {

// A signed change of a balance that lives both in memory and under a stored key. Refused when
// either copy would go below zero or past what a 32-bit balance holds; both copies agree after a
// change that goes through.
bool ChangeBalance(StoredSettings& store, int32_t& balance, const std::string& key, int fee) {
    // The sums are made in 64 bits because a balance of 2,147,483,647 plus 1 would overflow 32
    // bits before the limit could be checked.
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    const int64_t inMemory = static_cast<int64_t>(balance) + fee;
    if (inMemory < 0) {
        return false;
    }
    const int64_t stored = static_cast<int64_t>(store.GetCount(key)) + fee;
    if (stored < 0) {
        return false;
    }
    if (inMemory > kLargest || stored > kLargest) {
        Log::Error("AppValueController: a change of " + std::to_string(fee) + " to " + key +
                   " would pass the largest balance; refused");
        return false;
    }
    // The stored sum wins when the copies differ: with 50 in memory, 80 stored and a fee of -30,
    // both checks pass and both copies become 50.
    balance = static_cast<int32_t>(stored);
    store.SetInt(key, balance);
    return true;
}

// Asks without spending, though it does refresh the balance in memory from the store. The fee is
// signed as in ChangeBalance, so a price goes in as a negative: with 100 stored, -100 is
// affordable and -101 is not.
bool IsEnoughForBuy(StoredSettings& store, int32_t& balance, const std::string& key, int fee) {
    balance = store.GetCount(key);
    return static_cast<int64_t>(balance) + fee >= 0;
}

}  // namespace

void AppValueController::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, LanguageSettingName);
    STAGESTRIKE_FIELD(v, FirstRunApp);
    STAGESTRIKE_FIELD(v, ScreenWidthText);
    STAGESTRIKE_FIELD(v, ScreenHeightText);
    STAGESTRIKE_FIELD(v, ScreenWidth);
    STAGESTRIKE_FIELD(v, ScreenHeight);
    STAGESTRIKE_FIELD(v, MONEYName);
    STAGESTRIKE_FIELD(v, MONEY);
    STAGESTRIKE_FIELD(v, GOLDName);
    STAGESTRIKE_FIELD(v, GOLD);
    STAGESTRIKE_FIELD(v, CurrentLevelWinCoin);
    STAGESTRIKE_FIELD(v, CurrentLevelKeyCount);
    STAGESTRIKE_FIELD(v, KeyCount);
    STAGESTRIKE_FIELD(v, CollectCount);
    STAGESTRIKE_FIELD(v, StabilSpendCoin);
    STAGESTRIKE_FIELD(v, RewardedCoin);
    STAGESTRIKE_FIELD(v, QualityIndexText);
    STAGESTRIKE_FIELD(v, SoundIndexText);
    STAGESTRIKE_FIELD(v, MusicIndexText);
    STAGESTRIKE_FIELD(v, AppPackageName);
    STAGESTRIKE_FIELD(v, PrivacyConfirmText);
    STAGESTRIKE_FIELD(v, PrivacyLink);
    STAGESTRIKE_FIELD(v, UserAgreementLink);
    STAGESTRIKE_FIELD(v, LicenseAgreementLink);
    STAGESTRIKE_FIELD(v, InstagramLink);
    STAGESTRIKE_FIELD(v, TwitterLink);
    STAGESTRIKE_FIELD(v, StoreGooglePlay);
    STAGESTRIKE_FIELD(v, StoreAppStore);
    STAGESTRIKE_FIELD(v, playerData);
    STAGESTRIKE_FIELD(v, PlayerDataText);
    STAGESTRIKE_FIELD(v, SceneMenuIndex);
    STAGESTRIKE_FIELD(v, SceneCityIndex);
    STAGESTRIKE_FIELD(v, LowMemoryWarning);
    STAGESTRIKE_FIELD(v, ScreenHeightLimit);
    STAGESTRIKE_FIELD(v, ScreenHeightLimitDivideValue);
    STAGESTRIKE_FIELD(v, AutoTileScaleSizeMaterial);
    STAGESTRIKE_FIELD(v, ResourcesEnemyCharacterFolderName);
    STAGESTRIKE_FIELD(v, ResourcesWeaponsFolderName);
}

void AppValueController::Operations(OperationList& ops) {
    ops.Add("KeyCountSave", [this] { KeyCountSave(); });
    ops.AddInt("LoadScene", [this](int sceneIndex) { LoadScene(sceneIndex); });
    ops.Add("PlayerDataGet", [this] { PlayerDataGet(); });
    ops.AddBool("PlayerDataSave", [this](bool update) { PlayerDataSave(update); });
    // The result is dropped here, so a caller using the operation by name does not learn that a
    // change was refused.
    ops.AddInt("GameGoldEconomy", [this](int fee) { GameGoldEconomy(fee); });
}

void AppValueController::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

// Only the component that holds the instance reads and rewrites the stored record; a duplicate
// would otherwise save over it.
void AppValueController::OnFirstRun() {
    if (Instance.Get() == this) {
        PlayerDataSave(true);
    }
}

// Brings the stored record into memory; with nothing stored, the record in memory stays as it is.
// For a record with an empty avatar, the first round stores a copy with "0" and the second reads
// that copy back and returns.
void AppValueController::PlayerDataGet() {
    StoredSettings& store = SettingsStore::Of(GetWorld());
    // Two rounds at most: a record without an avatar is rewritten with "0" and read back once.
    for (int round = 0; round < 2; ++round) {
        const std::string text = store.GetString(PlayerDataText);
        if (text.empty()) {
            return;
        }
        // Parsing goes into a local so that a failure halfway cannot leave playerData partly
        // overwritten.
        PlayerData parsed;
        if (!FromJson(text, parsed, PlayerDataText)) {
            // Unreadable text counts as no record: the record in memory stays and is stored
            // afresh by the save that follows at start-up.
            Log::Error("AppValueController: the stored " + PlayerDataText +
                       " is unreadable; a fresh record replaces it");
            return;
        }
        playerData = parsed;
        if (!playerData.AvatarIndex.empty()) {
            return;
        }
        PlayerData repaired = playerData;
        repaired.AvatarIndex = "0";
        store.SetString(PlayerDataText, ToJson(repaired));
    }
}

// With update set, the stored record is loaded first and so survives the save; without it, the
// record in memory replaces whatever is stored.
void AppValueController::PlayerDataSave(bool update) {
    if (update) {
        PlayerDataGet();
    }
    const std::string device = GetWorld().Subsystem<DeviceIdentity>().UniqueIdentifier();
    // The device name is taken afresh at every save, so one read from the stored record never
    // persists.
    playerData.DeviceID = device.empty() ? "unknown" : device;
    SettingsStore::Of(GetWorld()).SetString(PlayerDataText, ToJson(playerData));
}

// The fee is signed: negative spends, positive earns. On false, neither the balance in memory nor
// the stored one has changed.
bool AppValueController::GameMoneyEconomy(int fee) {
    return ChangeBalance(SettingsStore::Of(GetWorld()), MONEY, MONEYName, fee);
}

bool AppValueController::GameMoneyEconomyIsEnoughMoneyForBuy(int fee) {
    return IsEnoughForBuy(SettingsStore::Of(GetWorld()), MONEY, MONEYName, fee);
}

bool AppValueController::GameGoldEconomy(int fee) {
    return ChangeBalance(SettingsStore::Of(GetWorld()), GOLD, GOLDName, fee);
}

bool AppValueController::GameGoldEconomyIsEnoughGoldForBuy(int fee) {
    return IsEnoughForBuy(SettingsStore::Of(GetWorld()), GOLD, GOLDName, fee);
}

// Stores the key count with a ceiling of three, in memory as well: 5 becomes 3 in both places,
// while 2 is stored unchanged.
void AppValueController::KeyCountSave() {
    constexpr int32_t kMostKeys = 3;
    StoredSettings& store = SettingsStore::Of(GetWorld());
    store.SetInt("Key", KeyCount);
    if (store.GetInt("Key") > kMostKeys - 1) {
        store.SetInt("Key", kMostKeys);
        KeyCount = kMostKeys;
    }
}

// Only notes what a win owes; the balances stay untouched until PayPendingWinCoin runs. The coins
// and stars come from the current level's fields, so call it while they still hold that level's
// result.
void AppValueController::RecordPendingWinCoin() {
    StoredSettings& store = SettingsStore::Of(GetWorld());
    // Two wins without a screen in between (a crash test, a skipped screen) owe both.
    const auto addOwed = [&store](const char* key, int32_t amount) {
        // A negative amount adds nothing, so it cannot eat into an earlier debt, and the sum stops
        // at the largest 32-bit value instead of wrapping.
        const int64_t owed = static_cast<int64_t>(store.GetCount(key)) + std::max(amount, 0);
        store.SetInt(key, static_cast<int32_t>(
                              std::min<int64_t>(owed, std::numeric_limits<int32_t>::max())));
    };
    addOwed(kPendingWinCoinKey, CurrentLevelWinCoin);
    addOwed(kPendingWinGoldKey, CollectCount);
    addOwed(kPendingWinKeyKey, 1);
}

bool AppValueController::PayPendingWinCoin() {
    StoredSettings& store = SettingsStore::Of(GetWorld());
    // The presence of the coin entry marks a debt, not its amount: a win worth 0 coins still
    // writes the entry, so its stars and key are paid too.
    if (!store.HasKey(kPendingWinCoinKey)) {
        return false;
    }
    // Crediting the balances and deleting the owed entries belong to one commit; if a crash could
    // fall between them, the next launch would pay the same win again.
    StoredSettings::Transaction payment(store);
    const int32_t owed = store.GetCount(kPendingWinCoinKey);
    // The balance in memory may be stale after a restart; the stored one is the truth here.
    MONEY = store.GetCount(MONEYName);
    if (!GameMoneyEconomy(owed)) {
        Log::Error("AppValueController: the owed win coins (" + std::to_string(owed) +
                   ") could not be paid; they are dropped");
    }
    // Stars and keys too: what memory holds may be stale after a restart.
    GOLD = store.GetCount(GOLDName);
    if (const int32_t stars = store.GetCount(kPendingWinGoldKey); !GameGoldEconomy(stars)) {
        Log::Error("AppValueController: the owed stars (" + std::to_string(stars) +
                   ") could not be credited; they are dropped");
    }
    // The count starts from the stored keys, with a negative one read as 0, and is capped at
    // three: 2 stored plus 2 owed gives 4, kept as 3.
    const int64_t keys =
        static_cast<int64_t>(std::max(store.GetInt("Key"), 0)) + store.GetCount(kPendingWinKeyKey);
    KeyCount = static_cast<int32_t>(std::min<int64_t>(keys, 3));
    KeyCountSave();
    // The entries go even when a credit above was refused, so the same debt is not tried again and
    // a second call returns false.
    store.DeleteKey(kPendingWinCoinKey);
    store.DeleteKey(kPendingWinGoldKey);
    store.DeleteKey(kPendingWinKeyKey);
    return true;
}

// Returns without waiting for the new scene; the outro and the load carry on in routines over the
// following frames.
void AppValueController::LoadScene(int sceneIndex) {
    StartRoutine(LoadPrepare(sceneIndex));
}

// Waits for the outro to end before the overlay is raised, so the screen's closing animation is
// not covered. Without a screen manager it goes straight to the overlay.
TimedRoutine AppValueController::LoadPrepare(int sceneIndex) {
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        RoutineHandle outro = StartRoutine(screens->UIDestroyPrefabTransformAnimation());
        co_await outro;
    }
    if (UILoading* loading = UILoading::Instance.Get(); loading != nullptr) {
        loading->LoadingActive();
    }
    StartRoutine(LoadAsynchronously(sceneIndex));
    co_await Wait::NextFrame();
}

// Follows the load frame by frame, looking the overlay up anew each time because it may be gone
// after a wait. An index with no scene path starts no load and takes the same way out as a failed
// one.
TimedRoutine AppValueController::LoadAsynchronously(int sceneIndex) {
    const std::string scenePath = SceneLoader::PathOfIndex(sceneIndex);
    std::shared_ptr<SceneLoader::AsyncLoad> load;
    if (!scenePath.empty()) {
        load = SceneLoader::LoadAsync(GetWorld(), scenePath);
    }
    // A null load skips the loop. While one runs, a progress of 0.45 sets the slider target to
    // 0.25, and anything from 0.9 upwards holds it at 0.5.
    while (load && !load->IsDone()) {
        if (UILoading* loading = UILoading::Instance.Get(); loading != nullptr) {
            // The load reports 0.9 once the data is in; that already fills the first half.
            loading->TargetSliderValue = std::clamp(load->progress / 0.9f, 0.0f, 1.0f) * 0.5f;
        }
        co_await Wait::NextFrame();
    }
    if (!load || load->failed) {
        // The old scene stays; uncover it rather than leave the loading overlay up for good.
        if (UILoading* loading = UILoading::Instance.Get(); loading != nullptr) {
            loading->ResetLoading();
        }
    }
}
