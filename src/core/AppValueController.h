#pragma once

#include <cstdint>
#include <string>

#include "core/PlayerData.h"
#include "platform/scene/Component.h"

// The game's shared values: the names of the stored keys that several systems share, the coin
// and gold balances with the only operations that change them, the per-level rewards, the
// player record, the resource folders of weapons and enemies, and the scene load that drives the
// loading bar. Created first at start-up; one live instance for the whole run.
class AppValueController : public Component {
public:
    STAGESTRIKE_COMPONENT(AppValueController)

    static ObjectRef<AppValueController> Instance;

    std::string LanguageSettingName = "Language";
    std::string FirstRunApp = "FIRSTRUNAPP";
    std::string ScreenWidthText = "ScreenWidth";
    std::string ScreenHeightText = "ScreenHeight";
    int32_t ScreenWidth = 0;   // pixels, as stored on the first run
    int32_t ScreenHeight = 0;  // pixels, as stored on the first run
    std::string MONEYName = "MONEY";
    int32_t MONEY = 20000;  // coins; the start balance until the first run has stored it
    std::string GOLDName = "GOLD";
    int32_t GOLD = 0;                  // gold; the start balance until the first run has stored it
    int32_t CurrentLevelWinCoin = 0;   // coins one won level pays
    int32_t CurrentLevelKeyCount = 0;  // chest keys of the current result; not stored
    int32_t KeyCount = 0;              // chest keys held, at most 3 once saved
    int32_t CollectCount = 0;          // shown on the success screen
    int32_t StabilSpendCoin = 0;       // coins the next random unlock in the store costs
    int32_t RewardedCoin = 0;          // chest winnings not yet credited
    std::string QualityIndexText = "QualityIndex";
    std::string SoundIndexText = "SoundIndex";
    std::string MusicIndexText = "MusicIndex";
    std::string AppPackageName;
    std::string PrivacyConfirmText = "PrivacyConfirm";
    std::string PrivacyLink;
    std::string UserAgreementLink;
    std::string LicenseAgreementLink;
    std::string InstagramLink;
    std::string TwitterLink;
    std::string StoreGooglePlay;
    std::string StoreAppStore;
    PlayerData playerData;
    std::string PlayerDataText = "PlayerData";
    int32_t SceneMenuIndex = 0;
    int32_t SceneCityIndex = 1;
    bool LowMemoryWarning = false;
    bool ScreenHeightLimit = false;
    float ScreenHeightLimitDivideValue = 0.0f;
    float AutoTileScaleSizeMaterial = 0.45f;
    std::string ResourcesEnemyCharacterFolderName = "Characters/Enemy/";
    std::string ResourcesWeaponsFolderName = "Weapons/";

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void PlayerDataGet();
    void PlayerDataSave(bool update);

    // A signed change of the balance: positive credits, negative spends. False, and nothing
    // changes, when the balance would go below zero or past the largest 32-bit balance.
    bool GameMoneyEconomy(int fee);
    // Reloads the balance from storage; whether the change would leave it at zero or above.
    bool GameMoneyEconomyIsEnoughMoneyForBuy(int fee);
    bool GameGoldEconomy(int fee);
    bool GameGoldEconomyIsEnoughGoldForBuy(int fee);

    void KeyCountSave();

    // A won level's reward (its coins, its stars and one chest key) is recorded as owed in the
    // same commit that advances the level, so that a crash before the success screen pays it
    // cannot lose any of it. Call it inside the level's end transaction.
    void RecordPendingWinCoin();
    // Pays the owed reward, if any, and clears the record in one commit; false when nothing
    // was owed. The success screen settles it, or the next start-up after a crash.
    bool PayPendingWinCoin();
    static constexpr const char* kPendingWinCoinKey = "PendingWinCoin";
    static constexpr const char* kPendingWinGoldKey = "PendingWinGold";
    static constexpr const char* kPendingWinKeyKey = "PendingWinKey";

    void LoadScene(int sceneIndex);
    TimedRoutine LoadPrepare(int sceneIndex);
    TimedRoutine LoadAsynchronously(int sceneIndex);

protected:
    void OnCreated() override;
    void OnFirstRun() override;
};
