/*
 * Tests the start-up chain that creates the twelve managers from their templates. Chain is the
 * shared table: Launch writes its paths into a new start-up component and runs one frame, and the
 * tests ask its entries which managers now exist. Relaunch imitates closing and reopening the app,
 * keeping the stored values, so a test can compare a first launch with a later one. The cases
 * cover first-run defaults, the loading overlay's timing, values kept between launches, and a
 * chain broken at each position in turn.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "core/AppStartActivityManager.h"
#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "core/ManagerFixture.h"
#include "external/AdsManager.h"
#include "external/FacebookManager.h"
#include "external/GameAnalyticsManager.h"
#include "gameplay/GameManager.h"
#include "platform/base/Log.h"
#include "platform/outside/AnalyticsLines.h"
#include "platform/render/Display.h"
#include "services/AutoQualityDetect.h"
#include "services/LanguageManager.h"
#include "services/SoundManager.h"
#include "services/VFXManager.h"
#include "services/VibrationsController.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"

namespace {

// The twelve managers in creation order, each with its template field and its live instance.
struct ChainLink {
    // A pointer to member names the field without an object, so one table serves the new start-up
    // component of each launch.
    AssetRef<Template> AppStartActivityManager::*prefab;
    const char* resourcePath;
    std::function<bool()> exists;
};

template <class T>
std::function<bool()> Live() {
    // Instance is read when the function is called, not when the table is built, so the answer
    // stays right after a relaunch.
    return [] { return T::Instance.Get() != nullptr; };
}

const std::array<ChainLink, 12>& Chain() {
    using A = AppStartActivityManager;
    // The order matters: the broken-chain test expects the entries before the broken index to
    // exist and the later ones not to. A new manager belongs at its place in the creation order,
    // and the array size must grow with it.
    static const std::array<ChainLink, 12> chain = {{
        {&A::AppValueControllerPrefab, "Managers/AppValueController", Live<AppValueController>()},
        {&A::LanguageManagerPrefab, "Managers/LanguageManager", Live<LanguageManager>()},
        {&A::UILoadingCanvasPrefab, "Managers/UILoading", Live<UILoading>()},
        {&A::SoundManagerPrefab, "Managers/SoundManager", Live<SoundManager>()},
        {&A::AutoQualityManagerPrefab, "Managers/AutoQualityDetect", Live<AutoQualityDetect>()},
        {&A::AdsManagerPrefab, "Managers/AdsManager", Live<AdsManager>()},
        {&A::GameAnalyticsManager, "Managers/GameAnalyticsManager", Live<::GameAnalyticsManager>()},
        {&A::FacebookManager, "Managers/FacebookManager", Live<::FacebookManager>()},
        {&A::VibrationsControllerPrefab, "Managers/VibrationsController",
         Live<VibrationsController>()},
        {&A::VFXManagerPrefab, "Managers/VFXManager", Live<VFXManager>()},
        {&A::LevelManagerPrefab, "Managers/LevelManager", Live<LevelManager>()},
        {&A::UIManagerPrefab, "Managers/UIManager", Live<UIManager>()},
    }};
    return chain;
}

class AppStartTest : public ManagerFixture {
protected:
    // The start scene's two objects that start-up relies on, with the game's manager
    // templates; the template at brokenAt (0-based, creation order) names nothing.
    AppStartActivityManager& Launch(int brokenAt = -1) {
        Add<GameManager>("GameManager");
        AppStartActivityManager& start = Add<AppStartActivityManager>("AppStartActivityManager");
        // The paths are filled in before Step, because the chain loads its templates during that
        // frame.
        for (size_t i = 0; i < Chain().size(); ++i) {
            (start.*Chain()[i].prefab).path = static_cast<int>(i) == brokenAt
                                                  ? "Managers/NoSuchManager"
                                                  : Chain()[i].resourcePath;
        }
        Step();
        return start;
    }
    // Starts a new launch on the same data. The outside services are configured again with the
    // same directory, so analytics and identity files stay inside the test's folder.
    void Relaunch() {
        NewLaunch();
        LocalServiceSettings settings;
        settings.dataDirectory = directory.Path();
        world->Subsystem<OutsideServices>().Configure(settings);
    }
};

}  // namespace

TEST_F(AppStartTest, TheFirstLaunchCreatesEveryManagerAndStoresTheDefaults) {
    // The capture has to exist before Launch, or the lines logged during the chain would be
    // missed.
    Log::Capture log;
    AppStartActivityManager& start = Launch();
    EXPECT_TRUE(log.Contains("AppStartActivityManager Complete"));
    EXPECT_FALSE(log.ContainsError("AppStartActivityManager ERROR"));
    EXPECT_TRUE(start.ChainComplete());
    for (const ChainLink& link : Chain()) {
        SCOPED_TRACE(link.resourcePath);
        EXPECT_TRUE(link.exists());
    }
    EXPECT_EQ(store->GetString("FIRSTRUNAPP"), "active");
    EXPECT_EQ(store->GetInt("ScreenWidth"), Screen().Width());
    EXPECT_EQ(store->GetInt("ScreenHeight"), Screen().Height());
    EXPECT_EQ(store->GetInt("MONEY"), 500);  // the configured start balance
    EXPECT_EQ(store->GetInt("GOLD"), 0);
    // The key test shows that the zero was really written, which the value alone might not.
    EXPECT_TRUE(store->HasKey("GOLD"));
    EXPECT_EQ(store->GetInt("QualityIndex"), 1);
    EXPECT_EQ(store->GetString("SoundIndex"), "1");
    EXPECT_EQ(store->GetString("MusicIndex"), "1");
    EXPECT_EQ(store->GetString("VibrateActive"), "Active");
    EXPECT_EQ(store->GetString("Language"), "EN");
    EXPECT_FALSE(store->GetString("PlayerData").empty());
    EXPECT_EQ(store->GetInt("LEVELINDEX"), 0);
    EXPECT_TRUE(store->HasKey("ACTUALINDEX"));
    EXPECT_EQ(AppValueController::Instance->MONEY, 500);
    EXPECT_EQ(AppValueController::Instance->ScreenWidth, Screen().Width());
    EXPECT_EQ(world->Time().targetFrameRate, 60);
    EXPECT_TRUE(world->Subsystem<Haptics>().IsEnabled());
}

TEST_F(AppStartTest, InTheFirstFrameTheLevelIsSetUpAndTheMenuRequested) {
    Launch();
    EXPECT_FLOAT_EQ(UILoading::Instance->TargetSliderValue, 0.5f);
    EXPECT_TRUE(UIManager::Instance->IsSwitching());
    const auto events = ReadAnalyticsLines(AnalyticsPath());
    // Stops the test here when nothing was logged, since the next lines index the first event.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "progression");
    EXPECT_EQ(events[0]["status"], "start");
    EXPECT_EQ(events[0]["progression"], "0");
}

TEST_F(AppStartTest, TheLoadingOverlayGoesOneSecondAfterStartUp) {
    Launch();
    SceneObject* overlay = UILoading::Instance->UILoadingContainer.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->ActiveInHierarchy());
    // The two checks bracket the second: at about 0.9 the overlay is still up, and 0.2 later, at
    // about 1.1, it must be gone.
    Advance(0.9f);
    EXPECT_TRUE(overlay->ActiveInHierarchy());
    Advance(0.2f);
    EXPECT_FALSE(overlay->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(UILoading::Instance->TargetSliderValue, 0.0f);
}

// Each value is changed to something other than its first-run default (money 500 to 777, quality 1
// to 2, sound 1 to 0), so a launch that wrote the defaults again would be noticed.
TEST_F(AppStartTest, ALaterLaunchKeepsWhatTheFirstStoredAndWhatChangedSince) {
    Launch();
    Step(5);
    // What the player and the game changed during the first run.
    store->SetInt("MONEY", 777);
    store->SetString("SoundIndex", "0");
    store->SetString("MusicIndex", "0");
    store->SetString("VibrateActive", "Deactive");
    store->SetInt("QualityIndex", 2);
    // Differs from the 720 set below, so the later checks can tell a kept width from one measured
    // anew.
    store->SetInt("ScreenWidth", 555);

    Relaunch();
    Screen().SetLogicalSize(720, 1280);  // another resolution this time
    Launch();

    EXPECT_EQ(store->GetString("FIRSTRUNAPP"), "active");
    EXPECT_EQ(store->GetInt("MONEY"), 777);
    EXPECT_EQ(store->GetString("SoundIndex"), "0");
    EXPECT_EQ(store->GetString("MusicIndex"), "0");
    EXPECT_EQ(store->GetString("VibrateActive"), "Deactive");
    EXPECT_EQ(store->GetInt("QualityIndex"), 2);
    EXPECT_EQ(store->GetInt("ScreenWidth"), 555);
    // The controller must have loaded the stored values into memory, not merely left them in the
    // store.
    EXPECT_EQ(AppValueController::Instance->MONEY, 777);
    EXPECT_EQ(AppValueController::Instance->ScreenWidth, 555);
    EXPECT_FALSE(world->Subsystem<Haptics>().IsEnabled());  // the stored switch is applied again
}

// Breaks each link in turn. With index 3, for example, the sound manager's template is missing:
// the first three managers must exist, and the sound manager and the eight after it must not.
TEST_F(AppStartTest, ABrokenChainStopsAtTheMissingTemplateAndTheGameRunsOn) {
    for (int broken = 0; broken < static_cast<int>(Chain().size()); ++broken) {
        SCOPED_TRACE(Chain()[broken].resourcePath);
        Relaunch();
        // Makes each pass a first launch. Otherwise the first-run mark left by one pass would
        // satisfy the last check of the next.
        store->DeleteAll();
        // A new capture for each pass, so an error logged for one link cannot count for another.
        Log::Capture log;
        AppStartActivityManager& start = Launch(broken);
        EXPECT_FALSE(start.ChainComplete());
        EXPECT_TRUE(log.ContainsError("AppStartActivityManager ERROR"));
        EXPECT_FALSE(log.Contains("AppStartActivityManager Complete"));
        for (int i = 0; i < static_cast<int>(Chain().size()); ++i) {
            EXPECT_EQ(Chain()[i].exists(), i < broken) << Chain()[i].resourcePath;
        }
        Advance(1.5f);  // the routines started after the chain run without what is missing
        // Without the value controller the first-run defaults wait for a launch that has it.
        EXPECT_EQ(store->HasKey("FIRSTRUNAPP"), broken > 0);
    }
}
