#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/AppLifecycle.h"

namespace {

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { AppLifecycle::SetPaused(false); }
    void TearDown() override { AppLifecycle::SetPaused(false); }
};

TEST_F(AppLifecycleTest, ListenersHearOnlyChangesInSubscriptionOrder) {
    std::vector<std::string> heard;
    AppLifecycle::Subscription a([&](bool paused) { heard.push_back(paused ? "a+" : "a-"); });
    AppLifecycle::Subscription b([&](bool paused) { heard.push_back(paused ? "b+" : "b-"); });
    AppLifecycle::SetPaused(true);
    AppLifecycle::SetPaused(true);  // minimised while already unfocused: no second notice
    EXPECT_TRUE(AppLifecycle::IsPaused());
    AppLifecycle::SetPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a+", "b+", "a-", "b-"}));
}

TEST_F(AppLifecycleTest, UnsubscribingDuringANoticeIsSafeAndTakesEffectAtOnce) {
    std::vector<std::string> heard;
    AppLifecycle::SubscriptionId second = 0;
    AppLifecycle::SubscriptionId first = AppLifecycle::Subscribe([&](bool) {
        heard.push_back("first");
        AppLifecycle::Unsubscribe(first);   // itself
        AppLifecycle::Unsubscribe(second);  // one not told yet
    });
    second = AppLifecycle::Subscribe([&](bool) { heard.push_back("second"); });
    AppLifecycle::SetPaused(true);
    AppLifecycle::SetPaused(false);
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST_F(AppLifecycleTest, ASubscriptionEndsWithItsOwner) {
    int notices = 0;
    {
        AppLifecycle::Subscription scoped([&](bool) { ++notices; });
        AppLifecycle::SetPaused(true);
        AppLifecycle::Subscription moved = std::move(scoped);
        EXPECT_FALSE(scoped.Active());
        AppLifecycle::SetPaused(false);
    }
    AppLifecycle::SetPaused(true);
    EXPECT_EQ(notices, 2);
}

}  // namespace
