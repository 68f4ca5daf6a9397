/*
 * Hands the game's component classes to the registry, one Register call per class. The calls are
 * grouped by source folder in the order core, external, gameplay, services, store, ui, weapons,
 * and run alphabetically within each group. The includes follow the same order, so the two lists
 * can be compared side by side when a class is added or removed.
 */
#include "game/GameComponents.h"

#include "core/AppStartActivityManager.h"
#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "external/AdsManager.h"
#include "external/FacebookManager.h"
#include "external/GameAnalyticsManager.h"
#include "external/RewardedVideoOverlay.h"
#include "gameplay/AICharacter.h"
#include "gameplay/CameraShake.h"
#include "gameplay/Character.h"
#include "gameplay/EnemyZoneCollider.h"
#include "gameplay/EnvrionmentController.h"
#include "gameplay/GameManager.h"
#include "gameplay/HandController.h"
#include "gameplay/LookAtCamera.h"
#include "gameplay/PlayerAimController.h"
#include "gameplay/PropTrigger.h"
#include "gameplay/SetupCharacter.h"
#include "gameplay/StageParent.h"
#include "platform/resources/ComponentRegistry.h"
#include "services/AutoQualityDetect.h"
#include "services/LanguageManager.h"
#include "services/SoundManager.h"
#include "services/VFXManager.h"
#include "services/VibrationsController.h"
#include "store/UIChestReward.h"
#include "store/UIStore.h"
#include "store/UIStoreCategoryPrefab.h"
#include "store/UIStoreItemPrefab.h"
#include "ui/ButtonFade.h"
#include "ui/UICoinAnimation.h"
#include "ui/UIGameplay.h"
#include "ui/UILevelFailed.h"
#include "ui/UILevelSuccess.h"
#include "ui/UILoading.h"
#include "ui/UIMainMenu.h"
#include "ui/UIManager.h"
#include "ui/UIPaletteColor.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupSettings.h"
#include "ui/UITextShadow.h"
#include "weapons/Bullet.h"
#include "weapons/CameraWeapon.h"
#include "weapons/Drill.h"
#include "weapons/Explation.h"
#include "weapons/ExplosionController.h"
#include "weapons/Pompa.h"
#include "weapons/Puncher.h"
#include "weapons/SiliconeGun.h"
#include "weapons/Toster.h"

// A class needs two entries here, its header above and its Register line below. Only components
// belong in the list: GameRun, for example, is a WorldSubsystem and has no line.
void RegisterGameComponents(ComponentRegistry& registry) {
    // Every component class of the game's folders, folder by folder. A new game component is
    // added here; tests/game/ComponentListTest fails until it is.
    registry.Register<AppStartActivityManager>();
    // The PlayerData record it holds is a plain struct, not a component, so it is not registered.
    registry.Register<AppValueController>();
    // The nested Level, LevelControl and Character structs are reached through this class's Fields
    // and need no lines of their own.
    registry.Register<LevelManager>();
    // Registered as a component only; it adds itself to the advertising service as a listener in
    // its own OnFirstRun.
    registry.Register<AdsManager>();
    // Registering does not make a manager unique. That rule is applied when an instance is
    // created, through ClaimManagerInstance.
    registry.Register<FacebookManager>();
    registry.Register<GameAnalyticsManager>();
    registry.Register<RewardedVideoOverlay>();
    registry.Register<AICharacter>();
    registry.Register<CameraShake>();
    // The class from the gameplay folder, not LevelManager::Character, which is an entry of the
    // enemy catalogue.
    registry.Register<Character>();
    registry.Register<EnemyZoneCollider>();
    registry.Register<EnvrionmentController>();
    registry.Register<GameManager>();
    registry.Register<HandController>();
    registry.Register<LookAtCamera>();
    registry.Register<PlayerAimController>();
    registry.Register<PropTrigger>();
    registry.Register<SetupCharacter>();
    registry.Register<StageParent>();
    registry.Register<AutoQualityDetect>();
    registry.Register<LanguageManager>();
    registry.Register<SoundManager>();
    registry.Register<VFXManager>();
    registry.Register<VibrationsController>();
    // The store classes share the UI prefix with the ui group but are listed by folder, not by
    // name.
    registry.Register<UIChestReward>();
    registry.Register<UIStore>();
    registry.Register<UIStoreCategoryPrefab>();
    registry.Register<UIStoreItemPrefab>();
    registry.Register<ButtonFade>();
    registry.Register<UICoinAnimation>();
    registry.Register<UIGameplay>();
    registry.Register<UILevelFailed>();
    registry.Register<UILevelSuccess>();
    registry.Register<UILoading>();
    registry.Register<UIMainMenu>();
    registry.Register<UIManager>();
    registry.Register<UIPaletteColor>();
    registry.Register<UIPopupPause>();
    registry.Register<UIPopupSettings>();
    registry.Register<UITextShadow>();
    registry.Register<Bullet>();
    registry.Register<CameraWeapon>();
    registry.Register<Drill>();
    registry.Register<Explation>();
    registry.Register<ExplosionController>();
    registry.Register<Pompa>();
    registry.Register<Puncher>();
    registry.Register<SiliconeGun>();
    registry.Register<Toster>();
}
