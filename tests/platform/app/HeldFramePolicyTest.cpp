#include <gtest/gtest.h>

#include "platform/app/HeldFramePolicy.h"

namespace {

using Clock = HeldFramePolicy::Clock;
using std::chrono::milliseconds;

// A frame is shown early while the last early show's wait fits in what is left of the frame.
TEST(HeldFramePolicyTest, AFrameIsShownEarlyWhenItsWaitFitsInTheTimeLeft) {
    const Clock::time_point start{};
    const Clock::time_point end = start + milliseconds(16);
    struct Case {
        int lastWait;  // milliseconds
        int now;       // milliseconds into the frame
        bool shows;
    };
    for (const Case& c : {Case{0, 10, true}, Case{0, 16, true}, Case{0, 17, false},
                          Case{5, 10, true}, Case{7, 10, false}, Case{6, 10, true}}) {
        HeldFramePolicy policy;
        policy.Shown(milliseconds(c.lastWait));
        EXPECT_EQ(policy.ShowsNow(start + milliseconds(c.now), end), c.shows)
            << c.lastWait << " ms wait at " << c.now << " ms";
    }
}

// A heavy frame's long wait keeps the next frames from being shown early, until enough frames
// have left their pictures to the next for the wait to be forgotten; then one is tried again.
TEST(HeldFramePolicyTest, ALongWaitIsForgottenAFewFramesLater) {
    const Clock::time_point start{};
    const Clock::time_point end = start + milliseconds(16);
    const Clock::time_point now = start + milliseconds(11);  // 5 ms left
    HeldFramePolicy policy;
    policy.Shown(milliseconds(8));
    int framesLeft = 0;
    while (!policy.ShowsNow(now, end) && framesLeft < 100) {
        policy.Left();
        ++framesLeft;
    }
    // 8 ms * (15 / 16)^n <= 5 ms from n = 8.
    EXPECT_EQ(framesLeft, 8);
    EXPECT_LE(policy.ExpectedWait(), milliseconds(5));
}

}  // namespace
