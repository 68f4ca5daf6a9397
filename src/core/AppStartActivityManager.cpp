#include "core/AppStartActivityManager.h"

#include "core/AppValueController.h"
#include "core/GameRun.h"
#include "gameplay/GameManager.h"
#include "platform/base/Log.h"
#include "platform/outside/OutsideServices.h"
#include "platform/render/Display.h"
#include "platform/scene/GameTime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "services/VibrationsController.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"

ObjectRef<AppStartActivityManager> AppStartActivityManager::Instance;

void AppStartActivityManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, AppValueControllerPrefab);
    STAGESTRIKE_FIELD(v, LanguageManagerPrefab);
    STAGESTRIKE_FIELD(v, UILoadingCanvasPrefab);
    STAGESTRIKE_FIELD(v, SoundManagerPrefab);
    STAGESTRIKE_FIELD(v, AutoQualityManagerPrefab);
    STAGESTRIKE_FIELD(v, AdsManagerPrefab);
    STAGESTRIKE_FIELD(v, GameAnalyticsManager);
    STAGESTRIKE_FIELD(v, UIManagerPrefab);
    STAGESTRIKE_FIELD(v, FacebookManager);
    STAGESTRIKE_FIELD(v, VibrationsControllerPrefab);
    STAGESTRIKE_FIELD(v, VFXManagerPrefab);
    STAGESTRIKE_FIELD(v, LevelManagerPrefab);
}

// The start scene's own object takes the instance whatever was there.
void AppStartActivityManager::OnCreated() {
    Instance = this;
    // The outside services of this machine keep their records in the run's data directory and
    // follow the run's ads option; they start with the first manager that uses them.
    if (const GameRun* run = GetWorld().FindSubsystem<GameRun>(); run != nullptr) {
        LocalServiceSettings settings;
        settings.dataDirectory = run->DataDirectory();
        settings.adsAvailable = run->GetOptions().adsAvailable;
        GetWorld().Subsystem<OutsideServices>().Configure(settings);
    }
}

void AppStartActivityManager::OnFirstRun() {
    chainComplete = CreateManagers();
    if (chainComplete) {
        Log::Info("AppStartActivityManager Complete");
    } else {
        Log::Error("AppStartActivityManager ERROR");
    }
    FirstRunApp();
}

bool AppStartActivityManager::CreateManagers() {
    // Each manager may reach the ones created before it, so the order matters; the screen
    // manager comes last although it is declared eighth.
    AssetRef<Template>* chain[] = {
        &AppValueControllerPrefab, &LanguageManagerPrefab,    &UILoadingCanvasPrefab,
        &SoundManagerPrefab,       &AutoQualityManagerPrefab, &AdsManagerPrefab,
        &GameAnalyticsManager,     &FacebookManager,          &VibrationsControllerPrefab,
        &VFXManagerPrefab,         &LevelManagerPrefab,       &UIManagerPrefab,
    };
    for (AssetRef<Template>* prefab : chain) {
        Template* loaded = prefab->Get();
        if (loaded == nullptr || loaded->Instantiate(GetWorld()) == nullptr) {
            if (!prefab->IsSet()) {
                Log::Error(
                    "AppStartActivityManager: a manager template is not set; the "
                    "managers after it are not created");
            }
            return false;
        }
    }
    return true;
}

void AppStartActivityManager::FirstRunApp() {
    StoredSettings& store = SettingsStore::Of(GetWorld());
    AppValueController* values = AppValueController::Instance.Get();
    VibrationsController* vibrations = VibrationsController::Instance.Get();

    // The first-run defaults need the key names and start balances; without them nothing is
    // marked as done, so that a later launch with the managers in place still applies them.
    if (values != nullptr && store.GetString(values->FirstRunApp).empty()) {
        // The marker and the defaults are one commit: a crash leaves either all or none.
        StoredSettings::Transaction defaults(store);
        store.SetString(values->FirstRunApp, "active");
        const Display& display = GetWorld().Subsystem<Display>();
        store.SetInt(values->ScreenWidthText, display.Width());
        store.SetInt(values->ScreenHeightText, display.Height());
        store.SetInt(values->MONEYName, values->MONEY);
        store.SetInt(values->GOLDName, values->GOLD);
        store.SetInt(values->QualityIndexText, 1);
        store.SetString(values->SoundIndexText, "1");
        store.SetString(values->MusicIndexText, "1");
        if (vibrations != nullptr) {
            vibrations->SetVibrateSettings(VibrationsController::VibrateStates::Active);
        }
    }
    if (vibrations != nullptr) {
        vibrations->GetVibrateSettings();
        vibrations->SetVibrateSettings(vibrations->CurrentVibrateStates);
    }
    if (values != nullptr) {
        // A win stored before a crash and never paid by its screen is paid now, once.
        if (values->PayPendingWinCoin()) {
            Log::Info("AppStartActivityManager: the reward of the last won level is paid");
        }
        values->MONEY = store.GetCount(values->MONEYName);
        values->GOLD = store.GetCount(values->GOLDName);
        values->ScreenWidth = store.GetInt(values->ScreenWidthText);
        values->ScreenHeight = store.GetInt(values->ScreenHeightText);
    }
    Time::SetTargetFrameRate(60);
    StartRoutine(LoadApp());
}

TimedRoutine AppStartActivityManager::LoadApp() {
    if (UILoading* loading = UILoading::Instance.Get(); loading != nullptr) {
        loading->TargetSliderValue = 0.5f;
    }
    if (GameManager* game = GameManager::Instance.Get(); game != nullptr) {
        StartRoutine(game->GameSetup());
    } else {
        Log::Error(
            "AppStartActivityManager: the start scene has no GameManager; no level is "
            "set up");
    }
    UIStart();
    co_await Wait::NextFrame();
}

void AppStartActivityManager::UIStart() {
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UICreatePrefabs(static_cast<int>(UIManager::UIPrefabNames::MainMenu));
    }
    if (UILoading* loading = UILoading::Instance.Get(); loading != nullptr) {
        StartRoutine(loading->WaitLoading());
    }
}
