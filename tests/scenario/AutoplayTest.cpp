/*
 * Plays the real game from its start scene with bots, first inside the test process and then by
 * running the built program. In process, Game wires a world to its own data directory, and a test
 * steps it frame by frame until the level has a result. The program runs are judged by their exit
 * status, standard output, stored settings and recording. Fixed frame times and given seeds make
 * runs comparable, which the test of drawing against not drawing depends on.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/LevelManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayAutoplay.h"
#include "gameplay/PlayerAimController.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/outside/OutsideServices.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"
#include "ui/ScreenAutoplay.h"
#include "ui/UIManager.h"

namespace {

// The same step that the program runs get through --fixed-dt.
constexpr float kFrame = 0.0166f;

// The real start scene and assets in a world of the test's own, not drawn, on a data directory
// of its own. The screen bot taps through the menus; the playing bot joins only when asked.
class Game {
public:
    // Store, data directory, seed and services are all set before the scene loads, so anything
    // loading takes from them is already this test's own.
    explicit Game(const std::string& data) {
        settings = StoredSettings::Open(data);
        world = std::make_unique<World>();
        world->Subsystem<SettingsStore>().Use(*settings);
        world->Subsystem<DeviceIdentity>().SetDataDirectory(data);
        world->Subsystem<Random>().Seed(11);
        LocalServiceSettings services;
        services.dataDirectory = data;
        world->Subsystem<OutsideServices>().Configure(services);
        scene = SceneLoader::Load(*world, SceneLoader::PathOfIndex(0));
        ScreenAutoplay::Settings screens;
        // The test decides when to stop, because it goes on stepping the world after a level has
        // ended.
        screens.quitWhenDone = false;
        world->Subsystem<ScreenAutoplay>().Start(screens);
    }
    // The world uses the store by reference, so it has to go before the settings do.
    ~Game() { world.reset(); }

    // The returned bot belongs to the world and is valid as long as this Game is.
    GameplayAutoplay& Player() {
        GameplayAutoplay::Settings play;
        play.quitWhenDone = false;
        GameplayAutoplay& bot = world->Subsystem<GameplayAutoplay>();
        bot.Start(play);
        return bot;
    }

    // Steps until the level has ended, at most the given game seconds; the result.
    GameManager::LevelResult PlayUntilTheEnd(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            world->Step(kFrame);
            // Looked up anew after every step, since no GameManager need exist while the menus are
            // up.
            if (GameManager* game = GameManager::Instance.Get();
                game != nullptr && game->Result() != GameManager::LevelResult::None) {
                return game->Result();
            }
        }
        // Running out of time gives None, which fails a test that expects Won or Lost.
        return GameManager::LevelResult::None;
    }

    std::unique_ptr<StoredSettings> settings;
    std::unique_ptr<World> world;
    SceneObject* scene = nullptr;
};

// Runs the game binary, headless, with the given options; its standard output.
std::string RunBinary(const std::string& arguments, int& exitStatus) {
    // The shell sets both variables for this one run. Error output is dropped so that it cannot
    // mix with the standard output being checked.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(STAGESTRIKE_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        exitStatus = -1;
        return "";
    }
    std::string out;
    std::array<char, 4096> buffer;
    for (size_t read; (read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        out.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    // A program ended by a signal gives -1, so a crash cannot pass for status 0.
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With exceptions switched off, a line that is not JSON becomes a discarded value. It
        // still counts as a line, and the is_object check then catches it.
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

class AutoplayTest : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    // Names a path without creating it. It is built from folder, which therefore has to be
    // declared first.
    std::string data = folder.File("data");
};

TEST_F(AutoplayTest, TheBotWinsTheFirstLevelThroughThePointer) {
    std::filesystem::create_directories(data);
    Game game(data);
    ASSERT_NE(game.scene, nullptr);
    GameplayAutoplay& bot = game.Player();
    ASSERT_EQ(game.PlayUntilTheEnd(120.0f), GameManager::LevelResult::Won);
    // Copied now because the result screen rebuilds the level, and the report is compared with
    // this number afterwards.
    const int enemies = GameManager::Instance->CurrentLevelMaxEnemyCount;
    EXPECT_EQ(GameManager::Instance->CurrentHitEnemyCount, enemies);
    EXPECT_GT(bot.Presses(), 0) << "it played by pressing";
    EXPECT_EQ(LevelManager::Instance->ActualIndex, 1);
    EXPECT_EQ(game.settings->GetInt("ACTUALINDEX"), 1);
    EXPECT_EQ(game.settings->GetInt("LEVELINDEX"), 1);

    // Its report follows once the result screen has rebuilt the level.
    for (int i = 0; i < 60 * 30 && !bot.LastReport(); ++i) {
        // Waits at most 1800 steps, about 30 game seconds (1800 * 0.0166 = 29.88).
        game.world->Step(kFrame);
    }
    ASSERT_TRUE(bot.LastReport().has_value());
    const GameplayAutoplay::LevelReport& report = *bot.LastReport();
    EXPECT_EQ(report.level, 1);
    EXPECT_TRUE(report.won);
    EXPECT_EQ(report.enemies, enemies);
    EXPECT_GT(report.shots, 0);
    EXPECT_GT(report.coins, 0) << "the success screen paid";
}

TEST_F(AutoplayTest, WithNoInputAnEnemyReachesTheCharacterAndTheLevelIsLost) {
    std::filesystem::create_directories(data);
    Game game(data);
    ASSERT_NE(game.scene, nullptr);
    // Only the screen bot runs: it presses play on the menu, and then nobody aims or fires.
    ASSERT_EQ(game.PlayUntilTheEnd(120.0f), GameManager::LevelResult::Lost);
    EXPECT_FALSE(PlayerAimController::Instance->Active) << "losing switches the controls off";
    EXPECT_EQ(GameManager::Instance->CurrentHitEnemyCount, 0);
    // An absent key also reads as 0, so this holds whether the first level's index was stored or
    // nothing was.
    EXPECT_EQ(game.settings->GetInt("ACTUALINDEX"), 0);
    EXPECT_EQ(game.settings->GetInt("LEVELINDEX"), 0);
    EXPECT_EQ(LevelManager::Instance->ActualIndex, 0);
}

TEST_F(AutoplayTest, TheBinaryReportsEachLevelAsOneJsonLineOnStandardOutput) {
    int status = -1;
    // 6000 frames of 0.0166 s allow about 100 game seconds for the level.
    const std::string out = RunBinary(
        "--headless --autoplay --levels 1 --fixed-dt 0.0166"
        " --frames 6000 --resolution 270x480 --data-dir " +
            data,
        status);
    EXPECT_EQ(status, 0);
    const std::vector<nlohmann::json> lines = JsonLines(out);
    ASSERT_EQ(lines.size(), 1u) << "standard output carries only the level lines:\n" << out;
    const nlohmann::json& line = lines.front();
    ASSERT_TRUE(line.is_object()) << out;
    // Compared as raw text because nlohmann::json sorts an object's members by name, so the parsed
    // line no longer shows their order.
    EXPECT_EQ(out.substr(0, out.find(',')), "{\"event\":\"level_end\"") << "members in order";
    EXPECT_EQ(line["event"], "level_end");
    EXPECT_EQ(line["level"], 1);
    EXPECT_EQ(line["result"], "won");
    EXPECT_GT(line["game_time"].get<double>(), 0.0);
    EXPECT_GT(line["shots"].get<int>(), 0);
    EXPECT_GT(line["enemies"].get<int>(), 0);
    EXPECT_TRUE(line["coins"].is_number_integer());
}

// Drawing must not change what is played: the bot through the menus and a level, once with every
// frame drawn and once with nothing drawn, leaves the same level lines and stored settings, and
// the recordings carry the same state digests frame for frame.
TEST_F(AutoplayTest, APlayWithoutDrawingIsThePlayWithDrawing) {
    const std::string play =
        "--headless --autoplay --levels 1 --fixed-dt 0.0166 --seed 9"
        " --resolution 108x192 --data-dir ";
    // Index 0 is the run without drawing and index 1 the one with every frame drawn.
    std::string levelLines[2];
    std::string storedSettings[2];
    std::vector<std::string> digests[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        const std::string run = folder.File(drawn != 0 ? "drawn" : "plain");
        std::filesystem::create_directories(run);
        // The device's identifier is the one thing two fresh data directories differ in.
        std::ofstream(run + "/device-id") << "4a2b3275-8e28-40de-95fb-51878f5da48c\n";
        int status = -1;
        levelLines[drawn] = RunBinary(
            play + run + " --record " + run + "/play.jsonl" +
                (drawn != 0 ? " --draw-every-frame --screenshot " + run + "/last.png" : ""),
            status);
        EXPECT_EQ(status, 0);
        // A second start of the program, after the play has ended, prints what that run left in
        // its data directory.
        storedSettings[drawn] = RunBinary("--dump-settings --data-dir " + run, status);
        std::ifstream recording(run + "/play.jsonl");
        for (std::string line; std::getline(recording, line);) {
            // The digest lines are picked out of the recording, and the comparison covers just
            // these.
            if (line.find("\"type\":\"digest\"") != std::string::npos) {
                digests[drawn].push_back(line);
            }
        }
    }
    EXPECT_TRUE(std::filesystem::exists(folder.File("drawn/last.png"))) << "a frame was drawn";
    ASSERT_EQ(JsonLines(levelLines[0]).size(), 1u) << levelLines[0];
    // Two runs that both failed could also print equal text, so a win is required before the two
    // are compared.
    EXPECT_EQ(JsonLines(levelLines[0]).front()["result"], "won");
    EXPECT_EQ(levelLines[0], levelLines[1]);
    EXPECT_NE(storedSettings[0].find("\"LEVELINDEX\",\"kind\":\"int\",\"value\":1"),
              std::string::npos)
        << storedSettings[0];
    EXPECT_EQ(storedSettings[0], storedSettings[1]);
    // Guards the comparison below, since two empty lists would be equal too.
    EXPECT_GT(digests[0].size(), 10u) << "a digest every second of play";
    EXPECT_EQ(digests[0], digests[1]);
}

}  // namespace
