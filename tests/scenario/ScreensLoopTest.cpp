#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/input/Pointer.h"
#include "platform/outside/OutsideServices.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/UIChestReward.h"
#include "store/UIStore.h"
#include "support/WorldFixture.h"
#include "ui/ScreenAutoplay.h"
#include "ui/ScreenShots.h"
#include "ui/ScreenTapTargets.h"
#include "ui/UIGameplay.h"
#include "ui/UILevelSuccess.h"
#include "ui/UIMainMenu.h"
#include "ui/UIManager.h"
#include "ui/UIPopupSettings.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The real start scene in a world of the test's own, drawn offscreen, on a data directory of
// its own: what the game binary runs, with the screen bot tapping through the pointer. The
// pictures of every screen go to the test's folder (or to $STAGESTRIKE_TEST_SHOTS when set).
class Game {
public:
    // One window serves every drawn start of the process: the renderer's pictures and fonts
    // belong to the context they were made in. It stays open until the process ends.
    static Window* SharedWindow() {
        static Window* shared = [] {
            Window::Settings windowSettings;
            windowSettings.headless = true;
            return Window::Open(windowSettings).release();
        }();
        return shared;
    }

    Game(const std::string& data, const std::string& shots, bool draw = true) {
        settings = StoredSettings::Open(data);
        window = draw ? SharedWindow() : nullptr;
        world = std::make_unique<World>();
        world->Subsystem<SettingsStore>().Use(*settings);
        world->Subsystem<DeviceIdentity>().SetDataDirectory(data);
        world->Subsystem<Random>().Seed(3);
        if (window) {
            // Only the frames that pictures are taken of are drawn, as the headless binary does.
            Renderer::Attach(*world).DrawOnlyForPictures(true);
        }
        LocalServiceSettings services;
        services.dataDirectory = data;
        world->Subsystem<OutsideServices>().Configure(services);
        world->Subsystem<ScreenShots>().SetDirectory(shots);
        scene = SceneLoader::Load(*world, SceneLoader::PathOfIndex(0));
    }
    ~Game() { world.reset(); }

    void Bot(bool rewards) {
        ScreenAutoplay::Settings bot;
        bot.takeRewards = rewards;
        bot.quitWhenDone = false;
        world->Subsystem<ScreenAutoplay>().Start(bot);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world->Step(kFrame);
        }
    }
    SceneObject* Screen() const {
        UIManager* screens = UIManager::Instance.Get();
        return screens != nullptr ? screens->CurrentScreen() : nullptr;
    }
    std::string ScreenName() const { return Screen() != nullptr ? Screen()->Name() : ""; }
    // Steps until the named screen is on display, at most the given seconds of game time.
    bool WaitFor(const std::string& name, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (ScreenName() == name && !UIManager::Instance->IsSwitching()) {
                return true;
            }
            Step();
        }
        return false;
    }
    std::string Label(const char* path) const {
        SceneObject* object = Screen() != nullptr ? Screen()->Find(path) : nullptr;
        Text* text = object != nullptr ? object->GetComponent<Text>() : nullptr;
        return text != nullptr ? text->GetText() : "";
    }
    // A press and release where a player's finger would go.
    void Tap(const SceneObject& widget) {
        const std::optional<glm::vec2> at = ScreenTapTargets::Centre(widget);
        ASSERT_TRUE(at.has_value()) << widget.Name();
        world->Subsystem<Pointer>().InjectDown(*at);
        Step();
        world->Subsystem<Pointer>().InjectUp(*at);
        Step();
    }

    std::unique_ptr<StoredSettings> settings;
    Window* window = nullptr;
    std::unique_ptr<World> world;
    SceneObject* scene = nullptr;
};

// The stored settings as another process of the game prints them: key to value.
std::map<std::string, nlohmann::json> DumpSettings(const std::string& data) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(STAGESTRIKE_BINARY) + " --dump-settings --data-dir " +
                                data + " 2>/dev/null";
    std::map<std::string, nlohmann::json> settings;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return settings;
    }
    std::string out;
    std::array<char, 4096> buffer;
    for (size_t read; (read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        out.append(buffer.data(), read);
    }
    pclose(pipe);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_object() && entry.contains("key")) {
            settings[entry["key"].get<std::string>()] = entry["value"];
        }
    }
    return settings;
}

class ScreensLoop : public ::testing::Test {
protected:
    ScreensLoop() {
        if (const char* keep = std::getenv("STAGESTRIKE_TEST_SHOTS"); keep != nullptr) {
            shots = std::string(keep) + "/" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        } else {
            shots = folder.File("shots");
        }
    }
    int Shots(const std::string& screen) const {
        int count = 0;
        if (!std::filesystem::exists(shots)) {
            return 0;
        }
        for (const auto& entry : std::filesystem::directory_iterator(shots)) {
            // <counter>-<screen>.png, as the screen pictures are named.
            const std::string name = entry.path().filename().string();
            const std::string ending = "-" + screen + ".png";
            count += name.size() > ending.size() &&
                             name.compare(name.size() - ending.size(), ending.size(), ending) == 0
                         ? 1
                         : 0;
        }
        return count;
    }

    TemporaryDirectory folder;
    std::string data = folder.File("data");
    std::string shots;
};

// The game flow's own success step, as when the last stage is cleared (unless the level has
// already ended by itself).
void WinTheLevel(Game& game) {
    for (int i = 0; i < 600 && !GameManager::Instance->LevelReady(); ++i) {
        game.Step();
    }
    ASSERT_TRUE(GameManager::Instance->LevelReady());
    if (GameManager::Instance->Result() == GameManager::LevelResult::None) {
        GameManager::Instance->GameSuccessProcess();
    }
}

TEST_F(ScreensLoop, AWonLevelPaysOpensTheChestAndTheMenuShowsTheNextLevel) {
    std::filesystem::create_directories(data);
    int balance = 0;
    {
        Game game(data, shots);
        ASSERT_NE(game.scene, nullptr);
        ASSERT_NE(game.window, nullptr) << "no offscreen window";
        // Two keys held from earlier wins: this win brings the third, and the chest.
        game.settings->SetInt("Key", 2);
        game.Bot(false);
        ASSERT_TRUE(game.WaitFor("UIMainMenu", 5.0f));
        EXPECT_EQ(game.Label("Title/LevelText"), "LEVEL 1");
        const int start = AppValueController::Instance->MONEY;
        EXPECT_EQ(game.Label("TopBar/CoinPill/CoinText"), std::to_string(start));

        // The bot taps the menu's background; play starts with the HUD.
        ASSERT_TRUE(game.WaitFor("UIGameplay", 5.0f));
        EXPECT_TRUE(PlayerAimController::Instance->Active);
        WinTheLevel(game);

        ASSERT_TRUE(game.WaitFor("UILevelSuccess", 3.0f));
        const int win = AppValueController::Instance->CurrentLevelWinCoin;
        game.Step(2);
        EXPECT_EQ(AppValueController::Instance->MONEY, start + win);

        // "NO THANKS", then the chest with its three keys; the bot opens three boxes and leaves.
        ASSERT_TRUE(game.WaitFor("UIChestReward", 10.0f));
        EXPECT_EQ(LevelManager::Instance->ActualIndex, 1);
        auto* chest = game.Screen()->GetComponent<UIChestReward>();
        for (int i = 0; i < 60 * 20 && chest->KeyCountFor > 0; ++i) {
            game.Step();
        }
        game.Step(20);  // the last box open, its coins on their way
        if (Renderer* renderer = game.world->FindSubsystem<Renderer>(); renderer != nullptr) {
            renderer->SaveScreenshot(shots + "/UIChestReward-opened.png");
        }
        ASSERT_TRUE(game.WaitFor("UIMainMenu", 30.0f));
        EXPECT_EQ(AppValueController::Instance->CurrentLevelKeyCount, 0);
        EXPECT_EQ(game.settings->GetInt("Key"), 0);
        EXPECT_EQ(AppValueController::Instance->RewardedCoin, 0);
        balance = AppValueController::Instance->MONEY;
        // Three boxes of a third of the win coins each, give or take their bonuses.
        EXPECT_NEAR(balance - start - win, win, 3 * 31 + 3);
        EXPECT_EQ(game.Label("Title/LevelText"), "LEVEL 2");
        EXPECT_EQ(game.Label("TopBar/CoinPill/CoinText"), std::to_string(balance));
        game.Step(90);
    }
    EXPECT_GE(Shots("UIMainMenu"), 2);
    EXPECT_EQ(Shots("UILevelSuccess"), 1);
    EXPECT_EQ(Shots("UIChestReward"), 1);

    // Another start on the same data: the next level and the balance are still there, for the
    // menu of a fresh start and for another process reading the stored settings.
    {
        Game again(data, shots, false);
        ASSERT_TRUE(again.WaitFor("UIMainMenu", 5.0f));
        again.Step(5);
        EXPECT_EQ(again.Label("Title/LevelText"), "LEVEL 2");
        EXPECT_EQ(again.Label("TopBar/CoinPill/CoinText"), std::to_string(balance));
    }
    const std::map<std::string, nlohmann::json> stored = DumpSettings(data);
    EXPECT_EQ(stored.at("ACTUALINDEX"), 1);
    EXPECT_EQ(stored.at("MONEY"), balance);
}

TEST_F(ScreensLoop, TheStoreUnlocksAnItemAndTheSettingsSwitchSoundsAndMusic) {
    std::filesystem::create_directories(data);
    Game game(data, shots);
    ASSERT_TRUE(game.WaitFor("UIMainMenu", 5.0f));
    game.Step(90);
    game.Tap(*game.Screen()->Find("BottomBar/Store"));
    ASSERT_TRUE(game.WaitFor("UIStore", 3.0f));
    EXPECT_EQ(PlayerAimController::Instance->Active, false);
    game.Step(60);
    auto* store = game.Screen()->GetComponent<UIStore>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->ItemParent->Children().size(), 6u);
    const int before = AppValueController::Instance->MONEY;
    const int price = AppValueController::Instance->StabilSpendCoin;
    game.Tap(*game.Screen()->Find("Unlock"));
    EXPECT_EQ(AppValueController::Instance->MONEY, before - price);
    game.Step(60);  // the roulette, for its picture
    game.world->FindSubsystem<Renderer>()->SaveScreenshot(shots + "/UIStore-roulette.png");
    for (int i = 0; i < 600 && store->BlockImage->Object().ActiveSelf(); ++i) {
        game.Step();
    }
    int owned = 0;
    for (const UIStore::Items& item : store->storesCurrent.categories[0].items) {
        owned += item.isBuyed ? 1 : 0;
    }
    EXPECT_EQ(owned, 2);
    game.Tap(*game.Screen()->Find("Tabs/Charms"));
    EXPECT_EQ(store->CurrentCategoryIndex, 2);
    game.Step(30);
    game.world->FindSubsystem<Renderer>()->SaveScreenshot(shots + "/UIStore-charms.png");
    game.Tap(*game.Screen()->Find("Back"));
    ASSERT_TRUE(game.WaitFor("UIMainMenu", 3.0f));
    game.Step(60);

    game.Tap(*game.Screen()->Find("TopBar/Settings"));
    game.Step(40);
    SceneObject* popup = UIManager::Instance->CurrentPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(game.Screen()->GetComponent<UIMainMenu>()->BlockImage->Object().ActiveSelf());
    game.Tap(*popup->Find("Panel/Sound"));
    EXPECT_EQ(game.settings->GetString("SoundIndex"), "0");
    EXPECT_EQ(game.settings->GetString("MusicIndex"), "1");  // its own switch
    game.Tap(*popup->Find("Panel/Music"));
    EXPECT_EQ(game.settings->GetString("SoundIndex"), "0");
    EXPECT_EQ(game.settings->GetString("MusicIndex"), "0");
    game.Step(30);
    game.world->FindSubsystem<Renderer>()->SaveScreenshot(shots + "/UIPopupSettings-off.png");
    game.Tap(*popup->Find("Panel/Okay"));
    EXPECT_EQ(UIManager::Instance->CurrentPopup(), nullptr);
    EXPECT_FALSE(game.Screen()->GetComponent<UIMainMenu>()->BlockImage->Object().ActiveSelf());
    EXPECT_EQ(game.ScreenName(), "UIMainMenu");
}

TEST_F(ScreensLoop, ALostLevelIsReplayedAfterTheCountdown) {
    std::filesystem::create_directories(data);
    Game game(data, shots);
    game.Bot(false);
    ASSERT_TRUE(game.WaitFor("UIGameplay", 8.0f));
    for (int i = 0; i < 600 && !GameManager::Instance->LevelReady(); ++i) {
        game.Step();
    }
    ASSERT_EQ(GameManager::Instance->Result(), GameManager::LevelResult::None);
    GameManager::Instance->GameFailProcess();
    ASSERT_TRUE(game.WaitFor("UILevelFailed", 3.0f));
    const int start = AppValueController::Instance->MONEY;
    game.Step(2);
    EXPECT_EQ(AppValueController::Instance->MONEY,
              start + AppValueController::Instance->CurrentLevelWinCoin / 2);
    ASSERT_TRUE(game.WaitFor("UIMainMenu", 15.0f));
    EXPECT_EQ(game.Label("Title/LevelText"), "LEVEL 1");
    EXPECT_EQ(Shots("UILevelFailed"), 1);
}

// The game binary itself under the whole bot: three levels through the screens, a picture of
// every screen it passed.
TEST_F(ScreensLoop, TheBinaryPlaysThreeLevelsThroughTheScreens) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(STAGESTRIKE_BINARY) +
                                " --headless --autoplay --levels 3 --fixed-dt 0.0166667"
                                " --frames 9000 --resolution 540x960 --seed 4 --data-dir " +
                                data + " --shots " + shots + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(Shots("UIMainMenu"), 4);
    EXPECT_GE(Shots("UIGameplay"), 3);
    EXPECT_EQ(Shots("UILevelSuccess") + Shots("UILevelFailed"), 3);
}

}  // namespace
