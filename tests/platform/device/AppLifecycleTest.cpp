/*
 * Checks the paused state a world keeps for its game and the notices sent when it changes.
 * Listeners join either through a Subscription, which leaves when destroyed, or through
 * Subscribe(), whose id the caller must pass to Unsubscribe().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/AppLifecycle.h"
#include "support/WorldFixture.h"

namespace {

class AppLifecycleTest : public WorldFixture {
protected:
    AppLifecycle& lifecycle = world->Subsystem<AppLifecycle>();
};

TEST_F(AppLifecycleTest, ListenersHearOnlyChangesInSubscriptionOrder) {
    std::vector<std::string> heard;
    AppLifecycle::Subscription a(lifecycle,
                                 [&](bool paused) { heard.push_back(paused ? "a+" : "a-"); });
    AppLifecycle::Subscription b(lifecycle,
                                 [&](bool paused) { heard.push_back(paused ? "b+" : "b-"); });
    lifecycle.SetPaused(true);
    lifecycle.SetPaused(true);  // minimised while already unfocused: no second notice
    EXPECT_TRUE(lifecycle.IsPaused());
    lifecycle.SetPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a+", "b+", "a-", "b-"}));
}

TEST_F(AppLifecycleTest, UnsubscribingDuringANoticeIsSafeAndTakesEffectAtOnce) {
    std::vector<std::string> heard;
    // The listener captures both ids by reference, so it sees the values they have when the notice
    // arrives, after both Subscribe() calls have returned.
    AppLifecycle::SubscriptionId second = 0;
    AppLifecycle::SubscriptionId first = lifecycle.Subscribe([&](bool) {
        heard.push_back("first");
        lifecycle.Unsubscribe(first);   // itself
        lifecycle.Unsubscribe(second);  // one not told yet
    });
    second = lifecycle.Subscribe([&](bool) { heard.push_back("second"); });
    // The first listener removes the second while this notice is still going round, so the second
    // is not called. The resume that follows finds nobody left to tell.
    lifecycle.SetPaused(true);
    lifecycle.SetPaused(false);
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(AppLifecycleTest, ASubscriptionEndsWithItsOwner) {
    int notices = 0;
    {
        AppLifecycle::Subscription scoped(lifecycle, [&](bool) { ++notices; });
        lifecycle.SetPaused(true);
        // The move hands over the one subscription without adding another: pause and resume give
        // two notices, and the pause after the block gives none.
        AppLifecycle::Subscription moved = std::move(scoped);
        EXPECT_FALSE(scoped.Active());
        lifecycle.SetPaused(false);
    }
    lifecycle.SetPaused(true);
    EXPECT_EQ(notices, 2);
}

TEST_F(AppLifecycleTest, EachWorldHasItsOwnState) {
    lifecycle.SetPaused(true);
    World other;
    EXPECT_FALSE(other.Subsystem<AppLifecycle>().IsPaused()) << "a new game starts in front";
}

}  // namespace
