/*
 * Plays rewarded videos through the advertising manager and checks what each one leaves behind:
 * coins, level position and an analytics event. ShowAdReward keeps the reward's name in
 * whichRewardSelect while the video runs; the finish grants what the name asks for and clears it.
 * Two clocks are involved: Advance moves world time, which plays the video, and clockMs moves the
 * analytics timer, which gives the reported duration. A test that checks a duration must therefore
 * move clockMs itself.
 */
#include <gtest/gtest.h>

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "core/ManagerFixture.h"
#include "external/AdsManager.h"
#include "external/GameAnalyticsManager.h"
#include "gameplay/GameManager.h"
#include "platform/outside/AnalyticsLines.h"
#include "platform/outside/LocalAds.h"
#include "platform/outside/LocalAnalytics.h"
#include "ui/UILevelFailed.h"
#include "ui/UIManager.h"

namespace {

class AdsManagerTest : public ManagerFixture {
protected:
    // The components below are member initializers, so they exist before this body runs. The
    // balance is set both in the store and in the live value, so the two agree at 500, and a win
    // coin of 100 makes a paid reward show as 600.
    AdsManagerTest() {
        store->SetInt("MONEY", 500);
        values.MONEY = 500;
        values.CurrentLevelWinCoin = 100;
        for (int i = 0; i < 3; ++i) {
            levels.levelControl.levels.emplace_back();
        }
        ads.gameIDAndroid = "test-game";
    }

    // Starts the managers and waits for the first video to fill.
    void Ready() {
        Step();
        Advance(1.1f);
    }
    // Shows a video for the reward and lets it run for the given seconds of real time, while
    // the analytics clock moves on by the same.
    void Watch(const std::string& reward, float seconds) {
        // The order matters: the timer starts with the video, and the clock must have moved before
        // Advance, because the video ends inside that call and its duration is read then. Watching
        // for 5.1 seconds reports 5100.
        ads.ShowAdReward(reward);
        clockMs += static_cast<int64_t>(seconds * 1000.0f);
        Advance(seconds);
    }
    // Keeps only the "ad" lines, so that progressions and other events in the same file don't
    // upset the counts.
    std::vector<nlohmann::json> AdEvents() {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& event : ReadAnalyticsLines(AnalyticsPath())) {
            if (event["event"] == "ad") {
                found.push_back(event);
            }
        }
        return found;
    }

    // Members are initialized in the order they are declared, after the base class has built the
    // world and the store. The world owns the components; these are only references.
    AppValueController& values = Add<AppValueController>("AppValueController");
    LevelManager& levels = Add<LevelManager>("LevelManager");
    GameAnalyticsManager& analytics = Add<GameAnalyticsManager>("GameAnalyticsManager");
    AdsManager& ads = Add<AdsManager>("AdsManager");
};

}  // namespace

TEST_F(AdsManagerTest, DoubleCoinsWatchedToTheEndPayTheWinCoinsOnce) {
    Ready();
    Watch("Get2x", 5.1f);
    EXPECT_EQ(values.MONEY, 600);
    EXPECT_EQ(store->GetInt("MONEY"), 600);
    EXPECT_TRUE(ads.whichRewardSelect.empty());
    // More time after the end must not pay the reward a second time.
    Advance(3.0f);
    EXPECT_EQ(values.MONEY, 600);
    EXPECT_EQ(levels.ActualIndex, 0);

    const auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["action"], "show");
    EXPECT_EQ(events[0]["ad_type"], "rewarded_video");
    EXPECT_EQ(events[0]["network"], "local");
    EXPECT_EQ(events[0]["ad_id"], "Get2x");
    EXPECT_EQ(events[0]["duration"], 5100);
}

TEST_F(AdsManagerTest, SkippingTheLevelAdvancesOnceAndRebuildsToTheMainMenu) {
    AssetFolder assets;
    // The smallest template that will do: its name is all the test looks for in the container
    // later.
    assets.Write("UIPrefabs/UIMainMenu", ".json", R"({"name": "UIMainMenu"})");
    Add<GameManager>("GameManager");
    SceneObject& screens = Create("UIManager");
    UIManager& ui = screens.AddComponent<UIManager>();
    SceneObject& container = Create("Screens", &screens);
    ui.UIPrefabCreateTransform = &container;
    // Ties the main menu's enum value to the template written above; the screen built from it
    // becomes a child of the container.
    ui.UIPrefab = {{"Main menu", UIManager::UIPrefabNames::MainMenu, "UIMainMenu"}};
    SceneObject& failedScreen = Create("UILevelFailed");
    failedScreen.AddComponent<UILevelFailed>();
    Ready();
    const int32_t coinsBefore = values.MONEY;  // whatever the screen itself pays

    // The reward name has a dotless ı. It must be spelled the same everywhere, since a plain i
    // makes a different string.
    ads.ShowAdReward("SkıpLevel");
    // The analytics clock jumps the whole 5000 ms while the video is still showing, so the
    // duration doesn't depend on how many frames the loop below takes.
    clockMs += 5000;
    while (Services().LocalAdsBackend().IsShowing()) {
        Step();
    }
    // The screen switch removes the failure screen; the rebuild runs on without it.
    world->Destroy(&failedScreen);
    // The rebuild is spread over frames, so it gets ten of them to finish.
    Step(10);

    EXPECT_EQ(levels.ActualIndex, 1);
    EXPECT_EQ(levels.LevelIndex, 1);
    EXPECT_EQ(store->GetInt("ACTUALINDEX"), 1);
    EXPECT_EQ(values.MONEY, coinsBefore);
    // Exactly one child shows that the menu was built, and built once.
    ASSERT_EQ(container.Children().size(), 1u);
    EXPECT_EQ(container.Children()[0]->Name(), "UIMainMenu");
    std::vector<std::string> progressions;
    for (const nlohmann::json& event : ReadAnalyticsLines(AnalyticsPath())) {
        if (event["event"] == "progression") {
            progressions.push_back(event["status"].get<std::string>() + " " +
                                   event["progression"].get<std::string>());
        }
    }
    // One start and nothing else: the skipped level is reported neither as completed nor as
    // failed.
    EXPECT_EQ(progressions, std::vector<std::string>{"start 1"});
    const auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["ad_id"], "SkıpLevel");
    EXPECT_EQ(events[0]["duration"], 5000);
}

TEST_F(AdsManagerTest, ANameWithBothRewardsGrantsBoth) {
    Ready();
    // One name can hold both rewards, and a single finish grants both: 500 + 100 coins, and the
    // level moves from 0 to 1.
    Watch("Get2x SkıpLevel", 5.1f);
    EXPECT_EQ(values.MONEY, 600);
    EXPECT_EQ(levels.ActualIndex, 1);
}

TEST_F(AdsManagerTest, AVideoClosedEarlyGrantsNothingAndReportsAFailedShow) {
    Ready();
    ads.ShowAdReward("Get2x");
    // Two seconds is short of the video's end, so Close counts as leaving early. The pending name
    // is cleared all the same.
    Advance(2.0f);
    Services().LocalAdsBackend().Close();
    EXPECT_EQ(values.MONEY, 500);
    EXPECT_TRUE(ads.whichRewardSelect.empty());
    const auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["action"], "failed_show");
    EXPECT_EQ(events[0]["ad_id"], "Get2x");
    EXPECT_EQ(events[0]["duration"], 0);
}

TEST_F(AdsManagerTest, WithoutVideosARequestFailsAndItsNameStaysPending) {
    // Starts from the current settings so that the data directory and the clock stay as they were,
    // and comes before Ready, which starts the managers.
    LocalServiceSettings settings = Services().Settings();
    settings.adsAvailable = false;
    Services().Configure(settings);
    Ready();
    ads.ShowAdReward("Get2x");
    // No video starts, so no finish arrives to clear the name; it stays until the next request
    // replaces it.
    EXPECT_EQ(ads.whichRewardSelect, "Get2x");
    EXPECT_FALSE(Services().LocalAdsBackend().IsShowing());
    ads.ShowAdReward("SkıpLevel");
    EXPECT_EQ(ads.whichRewardSelect, "SkıpLevel");
    const auto events = AdEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["action"], "failed_show");
    EXPECT_EQ(events[0]["ad_id"], "Get2x");
    EXPECT_EQ(events[1]["ad_id"], "SkıpLevel");
    EXPECT_EQ(values.MONEY, 500);
    EXPECT_EQ(levels.ActualIndex, 0);

    // The pending name has no timer, so pausing and resuming leaves none behind.
    world->Subsystem<AppLifecycle>().SetPaused(true);
    world->Subsystem<AppLifecycle>().SetPaused(false);
    EXPECT_FALSE(Services().LocalAnalyticsBackend().HasTimer("SkıpLevel"));
}

TEST_F(AdsManagerTest, AFinishWithNothingPendingChangesNothing) {
    Ready();
    // Calls the finish handler directly with no reward requested; neither a finished nor a skipped
    // result may pay or report anything.
    ads.OnAdsFinish("Rewarded_Android", AdsShowResult::Finished);
    ads.OnAdsFinish("Rewarded_Android", AdsShowResult::Skipped);
    EXPECT_EQ(values.MONEY, 500);
    EXPECT_EQ(levels.ActualIndex, 0);
    EXPECT_TRUE(AdEvents().empty());
}

TEST_F(AdsManagerTest, TheVideoTimerStandsStillWhileTheAppIsPaused) {
    Ready();
    ads.ShowAdReward("Get2x");
    clockMs += 1000;
    world->Subsystem<AppLifecycle>().SetPaused(true);
    // These 30000 ms fall inside the pause and are left out, so the duration is 1000 before it
    // plus 2000 after it, 3000 in all.
    clockMs += 30000;
    world->Subsystem<AppLifecycle>().SetPaused(false);
    clockMs += 2000;
    Advance(5.1f);
    const auto events = AdEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["action"], "show");
    EXPECT_EQ(events[0]["duration"], 3000);
}

TEST_F(AdsManagerTest, PausingWithNothingPendingTouchesNoTimer) {
    Ready();
    Services().Analytics().StartTimer("unrelated");
    clockMs += 100;
    world->Subsystem<AppLifecycle>().SetPaused(true);
    clockMs += 100;
    world->Subsystem<AppLifecycle>().SetPaused(false);
    // The manager pauses only the timer of its own pending reward, so this one runs through the
    // pause: 100 + 100 = 200.
    EXPECT_EQ(Services().Analytics().StopTimer("unrelated"), 200);
    EXPECT_FALSE(Services().LocalAnalyticsBackend().HasTimer(""));
}
