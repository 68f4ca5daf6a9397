/*
 * Checks recording and replaying by running the game binary through a shell and comparing what
 * separate runs produce. A bot run is recorded and replayed into a fresh data directory, where
 * output and stored settings must match; a stored input recording must win the first level; and
 * unusable recordings must be refused with one error line. Standard output comes back through a
 * pipe while standard error goes to a file, so that each can be checked by itself.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/WorldFixture.h"

namespace {

// The status stays -1 when the game could not be started or was ended by a signal, so it cannot be
// mistaken for a real exit code.
struct RunResult {
    int status = -1;
    std::string out;
};

// The game binary, headless, with the given options; standard output, and standard error into
// errorFile.
RunResult RunGame(const std::string& options, const std::string& errorFile) {
    // The shell truncates errorFile on each run, so it holds the messages of the latest run only.
    // Runs whose errors are compared later need different files.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(STAGESTRIKE_BINARY) + " --headless " + options + " 2>" +
                                errorFile;
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer;
    // The pipe is drained before pclose waits, as a child blocked on a full pipe would never exit.
    for (size_t read; (read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        run.out.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A final newline does not count as starting another line: "a\nb\n" gives "b". Empty text gives an
// empty string.
std::string LastLine(const std::string& text) {
    std::string last;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        last = line;
    }
    return last;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// folder. Settings returns the raw dump text, which lets two saves be compared as a whole, order
// of entries included.
class ReplayTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    std::string Settings(const std::string& data) {
        return RunGame("--dump-settings --data-dir " + data, folder.File("dump.err")).out;
    }
};

TEST_F(ReplayTest, ARecordedBotRunReplaysToTheSameLevelsAndTheSameSave) {
    const std::string recording = folder.File("bot.jsonl");
    const RunResult recorded =
        RunGame("--autoplay --levels 1 --fixed-dt 0.0166 --resolution 135x240 --data-dir " +
                    folder.File("played") + " --record " + recording,
                folder.File("record.err"));
    ASSERT_EQ(recorded.status, 0) << ReadFile(folder.File("record.err"));
    // Without this check, two runs that both printed nothing would pass the comparison of outputs
    // below.
    ASSERT_NE(recorded.out.find("level_end"), std::string::npos) << recorded.out;

    // The replay is given neither the bot, the step nor the resolution; only the recording and an
    // unused data directory, so an equal save cannot be left over from the recorded run.
    const RunResult replayed =
        RunGame("--replay " + recording + " --data-dir " + folder.File("replayed"),
                folder.File("replay.err"));
    const std::string errors = ReadFile(folder.File("replay.err"));
    EXPECT_EQ(replayed.status, 0) << errors;
    EXPECT_EQ(replayed.out, recorded.out) << "the same level_end lines, to the game second";
    EXPECT_NE(LastLine(errors).find("replay: matched the recording"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("warning"), std::string::npos) << "same build, same assets";
    EXPECT_EQ(Settings(folder.File("replayed")), Settings(folder.File("played")));

    // Drawing, and drawing the debug view, change nothing of the play.
    const RunResult drawn = RunGame("--replay " + recording + " --frames 300 --draw-every-frame " +
                                        "--debug-draw --data-dir " + folder.File("drawn"),
                                    folder.File("drawn.err"));
    const std::string drawnErrors = ReadFile(folder.File("drawn.err"));
    EXPECT_EQ(drawn.status, 0) << drawnErrors;
    // The replay is cut at 300 frames here, so the message has to name that count, and the full
    // output and save are not compared.
    EXPECT_NE(LastLine(drawnErrors).find("replay: matched the recording over 300 frames"),
              std::string::npos)
        << drawnErrors;
}

TEST_F(ReplayTest, APlayersRecordedInputWinsTheFirstLevel) {
    // Pointer input only (a tap on play, then presses and drags at the enemies), as a player's
    // recording carries it, without state checks. Made by fixtures/make-win-level1 from a run
    // on the shipped first level; a changed first level or menu needs it made again.
    const std::string fixture =
        std::string(STAGESTRIKE_SOURCE_DIR) + "/tests/scenario/fixtures/WinLevel1.jsonl";
    const std::string data = folder.File("data");
    const RunResult replayed =
        RunGame("--replay " + fixture + " --data-dir " + data, folder.File("replay.err"));
    const std::string errors = ReadFile(folder.File("replay.err"));
    EXPECT_EQ(replayed.status, 0) << errors;
    // Unlike the replay of a fresh recording above, which must not warn, this one has to warn
    // about its build and still exit with 0.
    EXPECT_NE(errors.find("warning: recorded with build fixture"), std::string::npos)
        << "another build warns and runs on";
    const std::string settings = Settings(data);
    // The search is for the exact text of the dump line. The closing brace matters: without it a
    // value of 10 would match as well.
    EXPECT_NE(settings.find("{\"key\":\"ACTUALINDEX\",\"kind\":\"int\",\"value\":1}"),
              std::string::npos)
        << "level 1 was won (if the level or the menu changed, remake the input with "
           "tests/scenario/fixtures/make-win-level1):\n"
        << settings;
}

// One unusable recording. The name becomes part of the test's name, and the content decides what
// is put at the path handed to --replay.
struct BadReplay {
    const char* name;
    const char* content;  // null: no file at all; "/": a folder
};

class BadReplayFile : public ::testing::TestWithParam<BadReplay> {};

TEST_P(BadReplayFile, IsOneLineOnStandardErrorAndExitStatusTwo) {
    TemporaryDirectory folder;
    std::string path = folder.File("run.jsonl");
    // The null case has to come first, because building a std::string from a null pointer is
    // undefined.
    if (GetParam().content == nullptr) {
        path = folder.File("absent.jsonl");
    } else if (std::string(GetParam().content) == "/") {
        path = folder.Path();
    } else {
        // The temporary stream is flushed and closed at the end of this statement, before the game
        // reads the file. Binary mode keeps the bytes exactly as given.
        std::ofstream(path, std::ios::binary) << GetParam().content;
    }
    const RunResult run =
        RunGame("--replay " + path + " --data-dir " + folder.File("data"), folder.File("err"));
    const std::string errors = ReadFile(folder.File("err"));
    EXPECT_EQ(run.status, 2) << errors;
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. Together with the newline count below it pins the message to a single line.
    EXPECT_EQ(errors.rfind("stagestrike: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(run.out, "");
}

// The cases run from no file at all to a well-formed one. HeaderOnly has a complete header but
// nothing after it, while OptionsThatDoNotParse also has an end line and carries an unknown option
// in its args. The closing lambda names each case, and GoogleTest accepts only letters, digits and
// underscores there, with no name used twice.
INSTANTIATE_TEST_SUITE_P(
    Files, BadReplayFile,
    ::testing::Values(
        BadReplay{"Missing", nullptr}, BadReplay{"Folder", "/"}, BadReplay{"Empty", ""},
        BadReplay{"Garbage", "\x89PNG\r\n\x1a\n not a recording\n"},
        BadReplay{"Truncated", "{\"recording\":\"stagestrike\",\"format\":1,\"vers"},
        BadReplay{"WrongVersion",
                  "{\"recording\":\"stagestrike\",\"format\":99,\"version\":\"0.1.0\"}\n"},
        BadReplay{"HeaderOnly",
                  "{\"recording\":\"stagestrike\",\"format\":1,\"version\":\"0\",\"build\":\"b\","
                  "\"assets\":\"a\",\"device\":\"d\",\"seed\":1,\"step\":0.02,\"args\":[],"
                  "\"settings\":[]}\n"},
        BadReplay{"OptionsThatDoNotParse",
                  "{\"recording\":\"stagestrike\",\"format\":1,\"version\":\"0\",\"build\":\"b\","
                  "\"assets\":\"a\",\"device\":\"d\",\"seed\":1,\"step\":0.02,"
                  "\"args\":[\"--bogus\"],\"settings\":[]}\n{\"frame\":1,\"type\":\"end\"}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
