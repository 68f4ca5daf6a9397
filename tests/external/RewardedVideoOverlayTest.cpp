/*
 * Checks the overlay that covers the game during a rewarded video, using the manager's real
 * template instead of parts built by hand. The fixture loads the template and waits until a video
 * is ready; the tests then start one and look up the panel, its texts and its close button by
 * path. Renaming an object in the template therefore breaks these lookups.
 */
#include <gtest/gtest.h>

#include "core/ManagerFixture.h"
#include "external/AdsManager.h"
#include "external/GameAnalyticsManager.h"
#include "external/RewardedVideoOverlay.h"
#include "platform/resources/Template.h"
#include "platform/base/Log.h"
#include "platform/outside/AnalyticsLines.h"
#include "platform/outside/LocalAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

// The advertising manager as the game makes it, with its overlay.
class RewardedVideoOverlayTest : public ManagerFixture {
protected:
    RewardedVideoOverlayTest() {
        // Comes before the advertising manager so that analytics is there to record the ad events
        // read later.
        Add<GameAnalyticsManager>("GameAnalyticsManager");
        Log::Capture log;
        SceneObject* made = InstantiateTemplate(*world, "Managers/AdsManager");
        EXPECT_FALSE(log.ContainsError("AdsManager")) << "the template should load cleanly";
        manager = made;
        Step();
        Advance(1.1f);
    }
    SceneObject* Panel() { return manager->Find("RewardedVideo/Panel"); }
    // Follows the path without null checks, so the template must contain the countdown with its
    // Text; Panel() can be tested for null first.
    std::string Countdown() {
        return manager->Find("RewardedVideo/Panel/Countdown")->GetComponent<Text>()->GetText();
    }
    AdsManager& Ads() { return *manager->GetComponent<AdsManager>(); }

    ObjectRef<SceneObject> manager;
};

}  // namespace

TEST_F(RewardedVideoOverlayTest, TheOverlayShowsTheVideoWithItsCountdownUntilTheEnd) {
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->ActiveSelf());
    Ads().ShowAdReward("Get2x");
    // The overlay needs a frame to notice that the video has started.
    Step();
    EXPECT_TRUE(Panel()->ActiveInHierarchy());
    EXPECT_EQ(manager->Find("RewardedVideo/Panel/Title")->GetComponent<Text>()->GetText(),
              "Rewarded video");
    EXPECT_EQ(Countdown(), "Reward in 5");
    Advance(2.0f);
    EXPECT_EQ(Countdown(), "Reward in 3");
    // With the 2.0 seconds above this makes 5.1, just past the end of the five-second video.
    Advance(3.1f);
    EXPECT_FALSE(Panel()->ActiveSelf());
}

TEST_F(RewardedVideoOverlayTest, TheCloseButtonEndsTheVideoAsSkipped) {
    Ads().ShowAdReward("Get2x");
    Step();
    Button* close = manager->Find("RewardedVideo/Panel/Close")->GetComponent<Button>();
    ASSERT_NE(close, nullptr);
    // The click takes effect at once: the video and the panel are both gone without another Step.
    close->Click();
    EXPECT_FALSE(Services().LocalAdsBackend().IsShowing());
    EXPECT_FALSE(Panel()->ActiveSelf());
    const auto events = ReadAnalyticsLines(AnalyticsPath());
    ASSERT_FALSE(events.empty());
    // Takes the last event, since others may have been written before the video closed.
    EXPECT_EQ(events.back()["event"], "ad");
    EXPECT_EQ(events.back()["action"], "failed_show");
}
