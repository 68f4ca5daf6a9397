/*
 * Launches the real game binary in a child process and judges it from what it leaves behind: the
 * exit status, its standard output, and the files in a temporary data directory. Settings are read
 * back by a further launch with --dump-settings, while the log and analytics files are read
 * directly. The first test launches twice on one directory, so its second half depends on the
 * state the first launch and the edits in between left there.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/outside/AnalyticsLines.h"
#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"

namespace {

// A status of -1 means the game could not be started or did not exit normally, for example because
// a signal ended it.
struct Run {
    int status = -1;
    std::string out;
};

// Runs the game binary headless on a data directory of the test's own, capturing stdout.
Run RunGame(const std::string& arguments) {
    // The two variable assignments apply to the game alone, through the shell that popen starts.
    // Standard error is dropped so that it cannot mix with the output that gets parsed.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(STAGESTRIKE_BINARY) + " " + arguments + " 2>/dev/null";
    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer;
    // Reads until fread returns 0, before pclose waits for the child; a game still writing to a
    // full pipe would otherwise never finish. Only the bytes read are appended, since the buffer
    // is not null-terminated.
    for (size_t read; (read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        run.out.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code: on Linux an exit code of 2 arrives as 512 and
    // WEXITSTATUS turns it back into 2.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The stored settings as --dump-settings prints them: key to value.
std::map<std::string, nlohmann::json> DumpSettings(const std::string& data) {
    std::map<std::string, nlohmann::json> settings;
    std::istringstream lines(RunGame("--dump-settings --data-dir " + data).out);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off, a line that is not JSON parses to a discarded value, which
        // is not an object, so other output between the settings is skipped.
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry.contains("key")) {
            settings[entry["key"].get<std::string>()] = entry["value"];
        }
    }
    return settings;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// caller's expectations.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountEvents(const std::string& path, const std::string& kind) {
    int count = 0;
    for (const nlohmann::json& event : ReadAnalyticsLines(path)) {
        count += event.is_object() && event["event"] == kind ? 1 : 0;
    }
    return count;
}

// 120 frames of 0.0166 s make about 1.99 s of game time. The trailing space lets the directory be
// appended directly.
const char* kLaunch = "--headless --frames 120 --fixed-dt 0.0166 --data-dir ";

}  // namespace

TEST(Boot, TwoLaunchesOnOneDataDirectory) {
    TemporaryDirectory data;

    ASSERT_EQ(RunGame(kLaunch + data.Path()).status, 0);
    // Looking up an absent key in this map inserts a null value, so a missing setting fails its
    // comparison instead of throwing.
    auto first = DumpSettings(data.Path());
    EXPECT_EQ(first["FIRSTRUNAPP"], "active");
    EXPECT_EQ(first["MONEY"], 500);
    EXPECT_EQ(first["GOLD"], 0);
    EXPECT_EQ(first["QualityIndex"], 1);
    EXPECT_EQ(first["SoundIndex"], "1");
    EXPECT_EQ(first["MusicIndex"], "1");
    EXPECT_EQ(first["VibrateActive"], "Active");
    EXPECT_EQ(first["Language"], "EN");
    EXPECT_EQ(first["LEVELINDEX"], 0);
    EXPECT_EQ(first["ACTUALINDEX"], 0);
    EXPECT_EQ(first["ScreenWidth"], 1080);
    EXPECT_EQ(first["ScreenHeight"], 1920);
    ASSERT_TRUE(first["PlayerData"].is_string());
    const nlohmann::json player = nlohmann::json::parse(first["PlayerData"].get<std::string>());
    std::string device = ReadFile(data.File("device-id"));
    // Cuts trailing newlines: for "abc\n" the last other character is at 2, so erasing starts at
    // 3. With no such character npos + 1 wraps to 0 and the string becomes empty.
    device.erase(device.find_last_not_of("\n") + 1);
    EXPECT_EQ(player["DeviceID"], device);

    const std::string log = ReadFile(data.File("log.txt"));
    EXPECT_NE(log.find("AppStartActivityManager Complete"), std::string::npos);
    EXPECT_EQ(log.find("AppStartActivityManager ERROR"), std::string::npos);
    EXPECT_EQ(CountEvents(data.File("analytics.jsonl"), "app_activation"), 1);
    bool levelStarted = false;
    for (const nlohmann::json& event : ReadAnalyticsLines(data.File("analytics.jsonl"))) {
        levelStarted |= event["event"] == "progression" && event["status"] == "start" &&
                        event["progression"] == "0" && event["user"] == device;
    }
    EXPECT_TRUE(levelStarted);

    // What a player might have changed before the second launch; none of it may be reset.
    {
        // The block closes the store before the next launch opens the same directory.
        auto store = StoredSettings::Open(data.Path());
        store->SetInt("MONEY", 1234);
        store->SetString("SoundIndex", "0");
        store->SetInt("QualityIndex", 2);
        store->SetInt("ScreenWidth", 999);
    }
    ASSERT_EQ(RunGame(kLaunch + data.Path()).status, 0);
    auto second = DumpSettings(data.Path());
    EXPECT_EQ(second["FIRSTRUNAPP"], "active");
    EXPECT_EQ(second["MONEY"], 1234);
    EXPECT_EQ(second["GOLD"], 0);
    EXPECT_EQ(second["SoundIndex"], "0");
    EXPECT_EQ(second["MusicIndex"], "1");
    EXPECT_EQ(second["QualityIndex"], 2);
    EXPECT_EQ(second["ScreenWidth"], 999);
    EXPECT_EQ(second["VibrateActive"], "Active");
    EXPECT_EQ(second["PlayerData"], first["PlayerData"]);
    EXPECT_EQ(second["LEVELINDEX"], 0);
    // The analytics file is kept across launches, so the count is cumulative: one activation from
    // each launch.
    EXPECT_EQ(CountEvents(data.File("analytics.jsonl"), "app_activation"), 2);
}

// The loading overlay lifts off the main menu after its second of game time; --stats marks it.
TEST(Boot, StatsMarkWhenTheMainMenuBecomesInteractive) {
    TemporaryDirectory data;
    // 100 frames of 0.0166 s give 1.66 s, enough for the overlay's one second to pass.
    const auto run =
        RunGame("--headless --frames 100 --fixed-dt 0.0166 --stats --data-dir " + data.Path());
    ASSERT_EQ(run.status, 0);
    // Takes the last stats object and parses from there to the end of the output, so only
    // whitespace may follow it.
    const size_t line = run.out.rfind("{\"event\":\"stats\"");
    ASSERT_NE(line, std::string::npos) << run.out;
    const std::string last = run.out.substr(line);
    const nlohmann::json stats = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << run.out;
    ASSERT_TRUE(stats["startup_ms"].contains("main_menu_interactive")) << run.out;
    EXPECT_GE(stats["startup_ms"]["main_menu_interactive"].get<double>(),
              stats["startup_ms"]["first_frame"].get<double>());
}
