/*
 * Launches the game binary as a separate process and checks what is visible from outside: its exit
 * status, what it prints and the files it leaves behind. RunBinary goes through the shell and
 * collects the output, and RunBinaryForErrors uses it with the streams exchanged. Tests that pass
 * a data directory make a temporary one of their own, so settings, logs and locks do not leak
 * between them; whatever the game should find there has to be written before the launch. The lock
 * test forks its first game directly, since it needs the process id and a game that keeps running.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"

namespace {

// `status` is the exit code, or -1 when the pipe could not be opened or the process did not exit
// normally. `out` holds standard output, or standard error when the caller redirected it.
struct RunResult {
    int status;
    std::string out;
};

// Runs the game binary with arguments (already quoted for the shell), capturing stdout.
RunResult RunBinary(const std::string& arguments) {
    // The shell applies redirections from left to right, so a "2>/dev/null" added at the end would
    // undo the caller's own "2>&1" and the errors would be lost.
    const bool ownRedirection = arguments.find("2>&1") != std::string::npos;
    const std::string command =
        std::string(STAGESTRIKE_BINARY) + " " + arguments + (ownRedirection ? "" : " 2>/dev/null");
    RunResult run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer;
    size_t read = 0;
    // Read to the end before closing, so the game is not cut off while it still writes. The length
    // is passed along because fread does not terminate the buffer.
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), read);
    }
    // pclose waits for the process and returns an encoded wait status, on Linux 512 for an exit
    // code of 2, so it has to be unpacked.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct OptionCase {
    const char* arguments;
    int status;
};

class BinaryOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(BinaryOptions, ExitStatus) {
    TemporaryDirectory data;
    // The directory comes last, so in the row with a bare "--frames" the word after it is
    // "--data-dir" and not the end of the line.
    const std::string arguments = std::string(GetParam().arguments) + " --data-dir " + data.Path();
    EXPECT_EQ(RunBinary(arguments).status, GetParam().status) << GetParam().arguments;
}

// Several rows are values that a lenient conversion would take: strtod reads "nan" as a number,
// and strtol reads 12 from "12x" and ignores the rest.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BinaryOptions,
    ::testing::Values(OptionCase{"--headless --frames 10 --fixed-dt 0.0166", 0},
                      OptionCase{"--bogus", 2}, OptionCase{"--frames", 2},
                      OptionCase{"--frames ten", 2}, OptionCase{"--frames 0", 2},
                      OptionCase{"--fixed-dt -1", 2}, OptionCase{"--fixed-dt nan", 2},
                      OptionCase{"--seed 12x", 2}, OptionCase{"--headless=yes", 2},
                      OptionCase{"--levels 3", 2}));

TEST(Binary, HelpListsTheOptions) {
    const RunResult run = RunBinary("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--headless", "--frames", "--fixed-dt", "--seed", "--data-dir",
                               "--dump-settings", "--autoplay", "--screenshot"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(Binary, DumpSettingsPrintsEveryKeyAsAJsonLine) {
    TemporaryDirectory data;
    {
        // The inner block lets go of the settings before the game opens the same directory.
        auto settings = StoredSettings::Open(data.Path());
        settings->SetInt("MONEY", 20000);
        settings->SetString("Language", "EN");
        settings->SetString("Quote", "say \"hi\"");
    }
    const RunResult run = RunBinary("--data-dir " + data.Path() + " --dump-settings");
    EXPECT_EQ(run.status, 0);
    // The lines come in key order, not in the order of writing, since MONEY was set first. The
    // whole output is compared, so one extra line would fail the test.
    EXPECT_EQ(run.out,
              "{\"key\":\"Language\",\"kind\":\"string\",\"value\":\"EN\"}\n"
              "{\"key\":\"MONEY\",\"kind\":\"int\",\"value\":20000}\n"
              "{\"key\":\"Quote\",\"kind\":\"string\",\"value\":\"say \\\"hi\\\"\"}\n");
}

TEST(Binary, ADamagedSaveDoesNotStopTheGameFromBooting) {
    TemporaryDirectory data;
    {
        FILE* file = fopen(data.File("settings.db").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("garbage that is not a database at all, not even close", file);
        // Closing flushes the text to disk; the game must find the damaged file when it starts.
        fclose(file);
    }
    EXPECT_EQ(RunBinary("--headless --frames 5 --fixed-dt 0.02 --data-dir " + data.Path()).status,
              0);
    std::string log;
    FILE* file = fopen(data.File("log.txt").c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[512];
    // A line longer than the buffer arrives in pieces, and appending them joins it again, so the
    // search below cannot miss a phrase that was split.
    while (fgets(line, sizeof(line), file) != nullptr) {
        log += line;
    }
    fclose(file);
    EXPECT_NE(log.find("moved aside"), std::string::npos);
}

// Every line of the log carries the local time to the millisecond before its level.
TEST(Binary, LogLinesCarryATimeStamp) {
    TemporaryDirectory data;
    ASSERT_EQ(RunBinary("--headless --frames 3 --fixed-dt 0.02 --data-dir " + data.Path()).status,
              0);
    std::ifstream log(data.File("log.txt"));
    // regex_match has to cover the whole line, so a message that ran on to a second line without a
    // stamp of its own would fail.
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(info|error)\] .+)");
    int lines = 0;
    for (std::string line; std::getline(log, line); ++lines) {
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    }
    // With an empty log the loop would check nothing and the test would pass, so at least one line
    // is required.
    EXPECT_GT(lines, 0);
}

// --stats ends the run with one JSON line of what it measured: frames drawn or not, the counts
// of drawing, and start-up milestones in the order they happen.
TEST(Binary, StatsAreOneJsonLineAtTheEnd) {
    struct StatsCase {
        const char* options;
        int drawnFrames;
    };
    for (const StatsCase& c :
         {StatsCase{"", 0}, StatsCase{"--draw-every-frame --scene Showcase", 4}}) {
        TemporaryDirectory data;
        const RunResult run = RunBinary("--headless --frames 4 --fixed-dt 0.0166 --stats " +
                                        std::string(c.options) + " --data-dir " + data.Path());
        ASSERT_EQ(run.status, 0) << c.options;
        // The search starts before the final newline and finds the one that ends the previous
        // line: in "a\nbc\n" it starts at index 3, finds index 1 and keeps "bc\n". With a single
        // line rfind returns npos, and adding 1 wraps it to 0, which keeps the whole text.
        const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
        // The false turns exceptions off: text that is not JSON gives a discarded value, and the
        // next assertion can then print the output.
        const nlohmann::json stats = nlohmann::json::parse(last, nullptr, false);
        ASSERT_TRUE(stats.is_object()) << run.out;
        EXPECT_EQ(stats["event"], "stats");
        EXPECT_EQ(stats["frames"], 4);
        EXPECT_EQ(stats["drawn_frames"], c.drawnFrames) << c.options;
        // Two booleans are compared, so the maximum must be above zero when frames were drawn and
        // must not be when none were.
        EXPECT_EQ(stats["draw_calls_per_frame"]["max"].get<double>() > 0, c.drawnFrames > 0);
        EXPECT_EQ(stats["triangles_per_frame"]["max"].get<double>() > 0, c.drawnFrames > 0);
        double previous = 0.0;
        for (const char* milestone :
             {"settings_open", "display_open", "start_scene_loaded", "first_frame"}) {
            // This has to stop the test, because indexing a const json object with a key it lacks
            // is undefined.
            ASSERT_TRUE(stats["startup_ms"].contains(milestone)) << milestone;
            const double at = stats["startup_ms"][milestone].get<double>();
            // Equal times are allowed, since two milestones can fall within the clock's
            // resolution.
            EXPECT_GE(at, previous) << milestone;
            previous = at;
        }
        // Without drawing the milestone is left out altogether and not reported as zero.
        EXPECT_EQ(stats["startup_ms"].contains("first_drawn_frame"), c.drawnFrames > 0);
    }
}

TEST(Binary, DumpSettingsPrintsTextThatIsNotUtf8WithReplacementCharacters) {
    TemporaryDirectory data;
    // Neither byte is valid UTF-8 here: 0xE9 opens a sequence that 0xFF cannot continue. Each
    // becomes its own U+FFFD, the bytes EF BF BD, and the letters before them are kept.
    StoredSettings::Open(data.Path())->SetString("PlayerData", "caf\xe9\xff");
    const RunResult run = RunBinary("--data-dir " + data.Path() + " --dump-settings");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.out,
        "{\"key\":\"PlayerData\",\"kind\":\"string\",\"value\":\"caf\xef\xbf\xbd\xef\xbf\xbd\"}\n");
}

// Standard error of a run, with its exit status.
RunResult RunBinaryForErrors(const std::string& arguments) {
    // The order matters: standard error is first pointed at the pipe, then standard output is sent
    // away. The other way round both would be discarded.
    return RunBinary(arguments + " 2>&1 >/dev/null");
}

TEST(Binary, ASecondLaunchOnADataDirectoryInUseStopsWithStatusThreeAndOneLine) {
    TemporaryDirectory data;
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // Given no --frames, so that it is still running when the second game is launched.
        execl(STAGESTRIKE_BINARY, STAGESTRIKE_BINARY, "--headless", "--fixed-dt", "0.02",
              "--resolution", "64x64", "--data-dir", data.Path().c_str(), nullptr);
        // Reached only if execl fails. _exit leaves without running the exit handlers or flushing
        // the buffers copied from the test process.
        _exit(127);
    }
    // The running game writes its process id into the lock it holds.
    const std::string holder = std::to_string(first) + "\n";
    std::string content;
    // Polls every 50 ms for up to 30 s. A missing or half-written file simply does not match yet,
    // and only the full id with its newline ends the wait early.
    for (int i = 0; i < 600 && content != holder; ++i) {
        usleep(50 * 1000);
        std::ifstream lock(data.File("stagestrike.lock"));
        content.assign(std::istreambuf_iterator<char>(lock), {});
    }
    ASSERT_EQ(content, holder) << "the first game did not take the directory";

    const RunResult second = RunBinaryForErrors("--headless --frames 5 --data-dir " + data.Path());
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.out.find("in use"), std::string::npos) << second.out;
    EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\n'), 1) << second.out;

    // Killed, the first game leaves its lock file behind; it does not keep anyone out.
    kill(first, SIGKILL);
    // kill returns before the process is gone. Waiting here makes sure that the first game has
    // ended, and its hold on the directory with it, before the next launch.
    waitpid(first, nullptr, 0);
    EXPECT_TRUE(std::filesystem::exists(data.File("stagestrike.lock")));
    EXPECT_EQ(RunBinary("--headless --frames 5 --fixed-dt 0.02 --resolution 64x64 --data-dir " +
                        data.Path())
                  .status,
              0);
}

}  // namespace
