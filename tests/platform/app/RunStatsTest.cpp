/*
 * Feeds RunStats made-up frames and milestones and reads its JSON summary back through a parser,
 * so the checks rest on names and values and not on the layout of the text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/RunStats.h"

namespace {

// The median of 1 to 100 is given as 51, a frame time that occurred, not the 50.5 between the
// middle two. The drawn frames have 20, 40 and so on up to 1000 draw calls, a mean of 510;
// counting the undrawn ones as zero would give 255.
TEST(RunStats, TheSummaryGivesTheSpreadOfFramesAndCountsOnlyDrawnOnesForDrawing) {
    RunStats stats;
    stats.KeepAllFrames(true);
    // A hundred frames of 1 to 100 ms; every other one drawn, with 10 draw calls per ms.
    for (int ms = 1; ms <= 100; ++ms) {
        RunStats::Frame frame;
        frame.frameMs = static_cast<float>(ms);
        frame.drawn = ms % 2 == 0;
        frame.drawCalls = frame.drawn ? ms * 10 : 0;
        frame.triangles = frame.drawn ? 500 : 0;
        // The drawn frames of 2 to 10 ms get no pass times, which leaves 45 of the 50 with a
        // shadow time.
        frame.passTimed = frame.drawn && ms > 10;
        frame.passMs[PassTimer::Shadow] = frame.passTimed ? 2.0f : 0.0f;
        stats.AddFrame(frame);
    }
    const nlohmann::json summary = nlohmann::json::parse(stats.SummaryJson(1.5));
    EXPECT_EQ(summary["event"], "stats");
    EXPECT_EQ(summary["frames"], 100);
    EXPECT_EQ(summary["drawn_frames"], 50);
    EXPECT_DOUBLE_EQ(summary["game_seconds"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(summary["frame_ms"]["p50"].get<double>(), 51.0);
    EXPECT_DOUBLE_EQ(summary["frame_ms"]["p99"].get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(summary["frame_ms"]["max"].get<double>(), 100.0);
    EXPECT_DOUBLE_EQ(summary["draw_calls_per_frame"]["mean"].get<double>(), 510.0);
    EXPECT_DOUBLE_EQ(summary["draw_calls_per_frame"]["max"].get<double>(), 1000.0);
    EXPECT_DOUBLE_EQ(summary["triangles_per_frame"]["p50"].get<double>(), 500.0);
    // Frames whose pass times had not arrived do not pull the spread down to zero.
    EXPECT_DOUBLE_EQ(summary["gpu_pass_ms"]["shadow"]["p50"].get<double>(), 2.0);
    EXPECT_GT(summary["peak_resident_mb"].get<double>(), 0.0);
}

TEST(RunStats, AMilestoneKeepsItsFirstTime) {
    RunStats stats;
    stats.Milestone("first_frame");
    const double first = stats.Milestones().front().second;
    EXPECT_GE(first, 0.0);
    EXPECT_LE(first, stats.SinceProcessStart());
    stats.Milestone("main_menu_interactive");
    stats.Milestone("first_frame");
    ASSERT_EQ(stats.Milestones().size(), 2u);
    EXPECT_EQ(stats.Milestones()[0].first, "first_frame");
    // An exact comparison is right here, since the stored time must be left untouched by the
    // repeated call.
    EXPECT_EQ(stats.Milestones()[0].second, first);
    const nlohmann::json summary = nlohmann::json::parse(stats.SummaryJson(0.0));
    EXPECT_TRUE(summary["startup_ms"].contains("main_menu_interactive"));
}

}  // namespace
