/*
 * Runs LocalAds on the fixture's simulated time and checks both what it answers when asked and
 * what it tells its listener. Start builds the service, registers the listener and initialises it;
 * the tests then move time with Advance or Step and compare the recorded strings. The order of
 * those strings matters, since it shows the sequence of ready, start and result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/outside/LocalAds.h"
#include "support/WorldFixture.h"

namespace {

// Writes down every notification, in order.
struct RecordingListener final : AdsListener {
    std::vector<std::string> heard;
    void OnAdsReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnAdsError(const std::string&) override { heard.push_back("error"); }
    void OnAdsStart(const std::string& p) override { heard.push_back("start " + p); }
    // The result is used directly as an index, so the table relies on AdsShowResult counting
    // failed, skipped, finished from 0.
    void OnAdsFinish(const std::string& p, AdsShowResult r) override {
        const char* names[] = {"failed", "skipped", "finished"};
        heard.push_back(std::string(names[static_cast<int>(r)]) + " " + p);
    }
};

class LocalAdsTest : public WorldFixture {
protected:
    // The waits in the tests follow from these numbers: a video fills after 1 s, so 0.9 s is too
    // early and 1.1 s is enough, and it plays for 5 s.
    LocalAds::Settings settings{true, 1.0f, 5.0f};
    std::unique_ptr<LocalAds> ads;
    RecordingListener listener;

    // The fill flag has to be set before the service is built from the settings, and the listener
    // is added before Initialize so that no notification is missed.
    void Start(bool fill = true) {
        settings.fillAvailable = fill;
        ads = std::make_unique<LocalAds>(*world, settings);
        ads->AddListener(listener);
        ads->Initialize("local-game", false);
    }
    // Members are destroyed in reverse order, which would take the listener away before the
    // service; resetting here ends the service while its listener and world still exist.
    void TearDown() override { ads.reset(); }
};

}  // namespace

TEST_F(LocalAdsTest, APlacementBecomesReadyAfterTheFillDelay) {
    Start();
    EXPECT_FALSE(ads->IsReady("Rewarded"));
    Advance(0.9f);
    EXPECT_FALSE(ads->IsReady("Rewarded"));
    Advance(0.2f);
    EXPECT_TRUE(ads->IsReady("Rewarded"));
    EXPECT_EQ(listener.heard, std::vector<std::string>{"ready Rewarded"});
}

TEST_F(LocalAdsTest, WithoutFillNothingEverBecomesReady) {
    Start(false);
    Advance(30.0f);
    EXPECT_FALSE(ads->IsReady("Rewarded"));
    // Showing without a video gives an error and then a failed result, with no start in between.
    ads->Show("Rewarded");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"error", "failed Rewarded"}));
    EXPECT_FALSE(ads->IsShowing());
}

TEST_F(LocalAdsTest, UninitialisedOrWithoutGameIdentifierNothingIsReady) {
    ads = std::make_unique<LocalAds>(*world, settings);
    ads->AddListener(listener);
    Advance(2.0f);
    EXPECT_FALSE(ads->IsReady("Rewarded"));
    Log::Capture log;
    ads->Initialize("", false);
    Advance(2.0f);
    EXPECT_FALSE(ads->IsInitialized());
    EXPECT_FALSE(ads->IsReady("Rewarded"));
    EXPECT_TRUE(log.ContainsError("no game identifier"));
}

TEST_F(LocalAdsTest, WatchingToTheEndFinishesOnceAndTheNextVideoFillsLater) {
    Start();
    ads->IsReady("Rewarded");
    Advance(1.1f);
    ASSERT_TRUE(ads->IsReady("Rewarded"));
    ads->Show("Rewarded");
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_EQ(ads->ShowingPlacement(), "Rewarded");
    // The video on screen is used up, so its placement is not ready again until another one fills.
    EXPECT_FALSE(ads->IsReady("Rewarded"));
    Advance(4.5f);
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_NEAR(ads->SecondsLeft(), 0.5f, 0.05f);
    Advance(0.6f);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"ready Rewarded", "start Rewarded", "finished Rewarded"}));
    EXPECT_FALSE(ads->IsReady("Rewarded"));
    // The next fill takes its own 1 s, counted from the end of the video and not from its start.
    Advance(1.1f);
    EXPECT_TRUE(ads->IsReady("Rewarded"));
}

TEST_F(LocalAdsTest, ClosingBeforeTheEndSkips) {
    Start();
    // IsReady is not called first here: the fill runs without anyone asking for it.
    Advance(1.1f);
    ads->Show("Rewarded");
    Advance(2.0f);
    ads->Close();
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(listener.heard.back(), "skipped Rewarded");
    ads->Close();  // nothing showing: nothing more is reported
    Advance(6.0f);
    EXPECT_EQ(listener.heard.back(), "ready Rewarded");
}

TEST_F(LocalAdsTest, TheVideoRunsOnRealTimeWhileTheGameIsFrozen) {
    Start();
    Advance(1.1f);
    ads->Show("Rewarded");
    world->Time().timeScale = 0.0f;
    // Game time stands still, so only real time can end the video: 360 frames are 6 s at sixty a
    // second, past its 5 s.
    Step(60 * 6);
    EXPECT_FALSE(ads->IsShowing());
    EXPECT_EQ(listener.heard.back(), "finished Rewarded");
}

TEST_F(LocalAdsTest, ARemovedListenerHearsNothingMore) {
    Start();
    ads->RemoveListener(listener);
    Advance(1.1f);
    ads->IsReady("Rewarded");
    ads->Show("Rewarded");
    Advance(6.0f);
    EXPECT_TRUE(listener.heard.empty());
}
