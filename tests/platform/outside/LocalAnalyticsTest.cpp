/*
 * Records events through LocalAnalytics into a temporary directory, then reads the file back and
 * compares the parsed lines. Time comes from a counter that the tests move by hand, so timer
 * results are exact. The log is captured where an event should be refused or cannot be written.
 * The last test works on AnalyticsFile alone, to check what happens when the record is full.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/base/FileRotation.h"
#include "platform/base/Log.h"
#include "platform/base/Version.h"
#include "platform/outside/AnalyticsFile.h"
#include "platform/outside/AnalyticsLines.h"
#include "platform/outside/LocalAnalytics.h"
#include "support/WorldFixture.h"

namespace {

class LocalAnalyticsTest : public ::testing::Test {
protected:
    // The order of these members matters: the file is built from the directory's path and the
    // analytics from the file, and destruction runs the other way, so the directory goes last.
    TemporaryDirectory directory;
    std::shared_ptr<AnalyticsFile> file = std::make_shared<AnalyticsFile>(directory.Path());
    int64_t nowMs = 1000;
    // The clock reads the member at each call, so raising nowMs is all it takes to let time pass.
    LocalAnalytics analytics{file, [this] { return nowMs; }};

    // Reads the whole file anew at each call. A file that was never created gives an empty list,
    // not a failure.
    std::vector<nlohmann::json> Events() {
        return ReadAnalyticsLines(directory.File("analytics.jsonl"));
    }
};

}  // namespace

TEST_F(LocalAnalyticsTest, EachEventKindIsOneLineWithItsFieldsUserAndTime) {
    analytics.SetCustomId("device-42");
    analytics.Initialize();
    analytics.ProgressionEvent(ProgressionStatus::Start, "0");
    analytics.ProgressionEvent(ProgressionStatus::Complete, "0");
    analytics.ProgressionEvent(ProgressionStatus::Fail, "7");
    analytics.DesignEvent("OpenedStore");
    analytics.AdEvent(AdAction::Show, AdType::RewardedVideo, "local", "Get2x", 5123);
    // Without a duration argument the record must have no duration field at all, not a zero. The
    // identifier also has a letter outside ASCII, which must come back unchanged.
    analytics.AdEvent(AdAction::FailedShow, AdType::RewardedVideo, "local", "SkıpLevel");

    const nlohmann::json expected[] = {
        {{"event", "progression"}, {"status", "start"}, {"progression", "0"}},
        {{"event", "progression"}, {"status", "complete"}, {"progression", "0"}},
        {{"event", "progression"}, {"status", "fail"}, {"progression", "7"}},
        {{"event", "design"}, {"event_id", "OpenedStore"}},
        {{"event", "ad"},
         {"action", "show"},
         {"ad_type", "rewarded_video"},
         {"network", "local"},
         {"ad_id", "Get2x"},
         {"duration", 5123}},
        {{"event", "ad"},
         {"action", "failed_show"},
         {"ad_type", "rewarded_video"},
         {"network", "local"},
         {"ad_id", "SkıpLevel"}},
    };
    const std::vector<nlohmann::json> events = Events();
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(events[i].is_object());
        // Works on a copy: the three common fields are checked and erased, so the comparison at
        // the end fails on any field that is missing or extra.
        nlohmann::json own = events[i];
        EXPECT_EQ(own["user"], "device-42");
        EXPECT_EQ(own["version"], Version::Text()) << "a report names the build it came from";
        // Reading a value of another type as a string would throw, so the type is asserted first.
        // The 24 characters are 10 of date, the T, 12 of time and the Z.
        ASSERT_TRUE(own["time"].is_string());
        // ISO 8601 in UTC, to the millisecond: 2024-05-01T12:00:00.123Z
        EXPECT_EQ(own["time"].get<std::string>().size(), 24u);
        EXPECT_EQ(own["time"].get<std::string>().back(), 'Z');
        own.erase("user");
        own.erase("version");
        own.erase("time");
        EXPECT_EQ(own, expected[i]);
    }
}

TEST_F(LocalAnalyticsTest, EventsBeforeInitialisationAreDroppedWithAnErrorLine) {
    Log::Capture log;
    analytics.ProgressionEvent(ProgressionStatus::Start, "0");
    EXPECT_TRUE(log.ContainsError("before initialisation"));
    analytics.Initialize();
    // Only this event may be in the file: the earlier one is dropped, not kept until
    // initialisation.
    analytics.DesignEvent("after");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "design");
}

TEST_F(LocalAnalyticsTest, TextThatIsNotUtf8IsRecordedInsteadOfThrowing) {
    analytics.Initialize();
    // The bytes ff and fe never occur in UTF-8, and the JSON library throws on such text when it
    // writes with its default settings.
    analytics.DesignEvent(std::string("bad\xff\xfe") + "name");
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0].is_object());
    EXPECT_EQ(events[0]["event"], "design");
}

TEST_F(LocalAnalyticsTest, WithoutADirectoryNothingIsWrittenAndOneErrorLineSaysSo) {
    auto nowhere = std::make_shared<AnalyticsFile>("");
    LocalAnalytics unrecorded(nowhere, [] { return int64_t{0}; });
    unrecorded.Initialize();
    // Capturing starts after Initialize, so only lines logged from the two events on are counted;
    // the second event must not repeat the error.
    Log::Capture log;
    unrecorded.DesignEvent("a");
    unrecorded.DesignEvent("b");
    int errors = 0;
    for (const Log::Line& line : log.Lines()) {
        errors += line.level == Log::Level::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

TEST_F(LocalAnalyticsTest, TimersMeasureRunningTimeOnly) {
    struct Case {
        const char* name;
        std::vector<std::pair<char, int64_t>> steps;  // operation, then clock advance in ms
        int64_t expected;
    };
    // s start, p pause, r resume, then the clock moves on; the timer is stopped at the end.
    const Case cases[] = {
        {"plain", {{'s', 1500}}, 1500},
        {"paused part excluded", {{'s', 400}, {'p', 10000}, {'r', 600}}, 1000},
        {"stopped while paused", {{'s', 250}, {'p', 9000}}, 250},
        {"pause twice counts once", {{'s', 100}, {'p', 50}, {'p', 50}, {'r', 100}}, 200},
        {"resume without pause changes nothing", {{'s', 300}, {'r', 300}}, 600},
        {"start again restarts from zero", {{'s', 700}, {'s', 200}}, 200},
    };
    analytics.Initialize();
    // The cases share one key and one clock that is never set back, so only differences in time
    // may count. In the paused case 400 + 600 gives 1000 and the 10000 between them is left out;
    // with two pauses, 100 + 100 gives 200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [operation, advance] : c.steps) {
            if (operation == 's')
                analytics.StartTimer("Get2x");
            if (operation == 'p')
                analytics.PauseTimer("Get2x");
            if (operation == 'r')
                analytics.ResumeTimer("Get2x");
            // Time moves after the operation, so each advance belongs to the state that the
            // operation has just set.
            nowMs += advance;
        }
        EXPECT_EQ(analytics.StopTimer("Get2x"), c.expected);
        EXPECT_FALSE(analytics.HasTimer("Get2x"));
    }
}

TEST_F(LocalAnalyticsTest, KeysAreIndependentAndUnknownKeysGiveZero) {
    // Initialize is not called in this test: timers work without it, unlike events.
    analytics.StartTimer("Get2x");
    nowMs += 100;
    analytics.StartTimer("SkıpLevel");
    // Pausing or resuming an unknown key must not create a timer, which the last check confirms.
    analytics.PauseTimer("never started");
    analytics.ResumeTimer("never started");
    nowMs += 100;
    // The clock reads 1200 here; this timer started at 1100 and the other at 1000, hence 100 and
    // 200. Stopping also removes the timer, so a second stop gives 0.
    EXPECT_EQ(analytics.StopTimer("SkıpLevel"), 100);
    EXPECT_EQ(analytics.StopTimer("Get2x"), 200);
    EXPECT_EQ(analytics.StopTimer("Get2x"), 0);
    EXPECT_EQ(analytics.StopTimer("never started"), 0);
    EXPECT_FALSE(analytics.HasTimer("never started"));
}

TEST(AnalyticsFileTest, AFullRecordMovesAsideAndTheNextEventStartsAFreshOne) {
    TemporaryDirectory directory;
    const std::string path = directory.File("analytics.jsonl");
    // A file of exactly the limit already counts as full. The unnamed stream closes at the end of
    // the statement, so all bytes are on disk before the append.
    std::ofstream(path) << std::string(FileRotation::kMostBytes, '\n');
    AnalyticsFile file(directory.Path());
    ASSERT_TRUE(file.Append("design", nlohmann::ordered_json::object()));
    // Each old newline would come back as one discarded value, so a count of 1 shows that the new
    // file holds the new event alone.
    EXPECT_EQ(ReadAnalyticsLines(path).size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(path + ".1"), FileRotation::kMostBytes);
}
