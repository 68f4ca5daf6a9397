/*
 * Checks vibration requests: what the history records, that switching off drops requests, that the
 * history is bounded, and that the patterns are well formed. Requests go through the world's
 * Haptics subsystem and are read back from its history, so no controller is needed; the patterns
 * are static tables looked up by kind.
 */
#include <gtest/gtest.h>

#include "platform/device/Haptics.h"
#include "support/WorldFixture.h"

namespace {

class HapticsTest : public WorldFixture {};

// Written out by hand, so a new kind is covered by these tests only once it is added here.
constexpr Haptics::Kind kAllKinds[] = {
    Haptics::Kind::Selection, Haptics::Kind::Success, Haptics::Kind::Warning,
    Haptics::Kind::Failure,   Haptics::Kind::Rigid,   Haptics::Kind::Soft,
    Haptics::Kind::Light,     Haptics::Kind::Medium,  Haptics::Kind::Heavy};

TEST_F(HapticsTest, EveryKindIsRecordedInRequestOrderWithTheWorldsTimeAndFrame) {
    // Moves the world on first, so that the recorded frame is 3 and cannot be mistaken for a zero
    // left by default.
    Step(3);
    for (Haptics::Kind kind : kAllKinds) {
        EXPECT_TRUE(world->Subsystem<Haptics>().Play(kind)) << Haptics::KindName(kind);
    }
    const auto& history = world->Subsystem<Haptics>().History();
    ASSERT_EQ(history.size(), std::size(kAllKinds));
    for (size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i].kind, kAllKinds[i]);
        EXPECT_EQ(history[i].frame, 3u);
        EXPECT_DOUBLE_EQ(history[i].time, world->Time().unscaledTime);
        // No controller on the test machine: nothing accepted the rumble.
        EXPECT_EQ(history[i].controllersRumbled, Haptics::ConnectedControllerCount());
    }
}

TEST_F(HapticsTest, SwitchedOffEveryRequestIsIgnoredUntilSwitchedOn) {
    world->Subsystem<Haptics>().SetEnabled(false);
    for (Haptics::Kind kind : kAllKinds) {
        EXPECT_FALSE(world->Subsystem<Haptics>().Play(kind));
    }
    EXPECT_TRUE(world->Subsystem<Haptics>().History().empty());
    world->Subsystem<Haptics>().SetEnabled(true);
    EXPECT_TRUE(world->Subsystem<Haptics>().Play(Haptics::Kind::Heavy));
    // Just one entry: the requests refused while switched off are not made up for later.
    ASSERT_EQ(world->Subsystem<Haptics>().History().size(), 1u);
    EXPECT_EQ(world->Subsystem<Haptics>().History()[0].kind, Haptics::Kind::Heavy);
}

TEST_F(HapticsTest, ALongSessionKeepsOnlyTheLatestRequests) {
    // A shot vibrates: an hour of play is tens of thousands of requests.
    Haptics& haptics = world->Subsystem<Haptics>();
    // More than three times the limit, so old entries must be dropped many times over. Only the
    // last request is Heavy, which shows that the newest entry is kept and sits at the back.
    const size_t requests = Haptics::kHistoryLimit * 3 + 7;
    for (size_t i = 0; i < requests; ++i) {
        haptics.Play(i + 1 == requests ? Haptics::Kind::Heavy : Haptics::Kind::Light);
    }
    const auto& history = haptics.History();
    ASSERT_EQ(history.size(), Haptics::kHistoryLimit);
    EXPECT_EQ(history.back().kind, Haptics::Kind::Heavy);
    EXPECT_EQ(history.front().kind, Haptics::Kind::Light);
}

TEST_F(HapticsTest, PatternsStartAtOnceAndStayWithinTheMotorsRange) {
    for (Haptics::Kind kind : kAllKinds) {
        const auto& pattern = Haptics::Pattern(kind);
        ASSERT_FALSE(pattern.empty()) << Haptics::KindName(kind);
        EXPECT_EQ(pattern.front().delayMs, 0) << Haptics::KindName(kind);
        // Starting at -1 lets the first pulse begin at 0 and still pass the strict comparison.
        // After that each delay must be greater than the one before, so two pulses at the same
        // moment would fail.
        int lastDelay = -1;
        for (const Haptics::Pulse& pulse : pattern) {
            EXPECT_GT(pulse.delayMs, lastDelay);
            EXPECT_GT(pulse.durationMs, 0);
            EXPECT_GE(pulse.lowMotor, 0.0f);
            EXPECT_LE(pulse.lowMotor, 1.0f);
            EXPECT_GE(pulse.highMotor, 0.0f);
            EXPECT_LE(pulse.highMotor, 1.0f);
            lastDelay = pulse.delayMs;
        }
    }
    // The impacts rise in strength.
    auto peak = [](Haptics::Kind kind) {
        // Adds both motors of the first pulse only, so the strengths compared below lie between 0
        // and 2; later pulses do not count.
        return Haptics::Pattern(kind).front().lowMotor + Haptics::Pattern(kind).front().highMotor;
    };
    EXPECT_LT(peak(Haptics::Kind::Light), peak(Haptics::Kind::Medium));
    EXPECT_LT(peak(Haptics::Kind::Medium), peak(Haptics::Kind::Heavy));
}

}  // namespace
