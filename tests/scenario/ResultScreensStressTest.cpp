#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/GameManager.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/device/WebOpener.h"
#include "platform/input/Pointer.h"
#include "platform/outside/OutsideServices.h"
#include "platform/render/Display.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "support/WorldFixture.h"
#include "ui/ScreenTapTargets.h"
#include "ui/UIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A player tapping fast and anywhere, most often on whatever button is there (the rewarded
// videos, their close button, "NO THANKS", the boxes, play, settings), while the levels end by
// themselves or by the test's hand as soon as they are playable. Every run checks, frame by
// frame, that the stored level advances at most once per level played (between one finished
// set-up of a level and the next), and that no level ends while it is not standing.
class RandomTapper {
public:
    RandomTapper(World& world, uint32_t seed) : world(world), random(seed) {
        // Some players tap now and then, some hammer the screen.
        tapChance = std::uniform_real_distribution<float>(0.02f, 0.35f)(random);
    }

    void Frame() {
        if (held > 0) {
            if (--held == 0) {
                world.Subsystem<Pointer>().InjectUp(at);
            }
            return;
        }
        if (std::uniform_real_distribution<float>(0, 1)(random) >= tapChance) {
            return;
        }
        at = Where();
        world.Subsystem<Pointer>().InjectDown(at);
        held = std::uniform_int_distribution<int>(1, 8)(random);
        ++taps;
    }

    int taps = 0;

private:
    glm::vec2 Where() {
        std::vector<glm::vec2> buttons;
        for (Button* button : world.FindComponents<Button>()) {
            if (const std::optional<glm::vec2> centre = ScreenTapTargets::Centre(button->Object());
                centre.has_value() && button->Object().ActiveInHierarchy()) {
                buttons.push_back(*centre);
            }
        }
        if (!buttons.empty() && std::uniform_real_distribution<float>(0, 1)(random) < 0.7f) {
            return buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(random)];
        }
        return {std::uniform_real_distribution<float>(
                    0, static_cast<float>(world.Subsystem<Display>().Width()))(random),
                std::uniform_real_distribution<float>(
                    0, static_cast<float>(world.Subsystem<Display>().Height()))(random)};
    }

    World& world;
    std::mt19937 random;
    float tapChance = 0.1f;
    int held = 0;
    glm::vec2 at{0.0f};
};

class ResultScreensStress : public ::testing::Test {
protected:
    struct Outcome {
        int results = 0;   // result screens shown
        int advances = 0;  // steps of the stored level
        int taps = 0;
        std::string failure;  // empty when every check held
    };

    Outcome Run(uint32_t seed, int frames) {
        TemporaryDirectory folder;
        const std::string data = folder.File("data");
        std::unique_ptr<StoredSettings> settings = StoredSettings::Open(data);
        const std::string opener = WebOpener::OpenerProgram();
        WebOpener::SetOpenerProgram("true");  // taps on the links open nothing here
        Outcome outcome;
        {
            World world;
            world.Subsystem<SettingsStore>().Use(*settings);
            world.Subsystem<DeviceIdentity>().SetDataDirectory(data);
            world.Subsystem<Random>().Seed(seed);
            LocalServiceSettings services;
            services.dataDirectory = data;
            world.Subsystem<OutsideServices>().Configure(services);
            if (SceneLoader::Load(world, SceneLoader::PathOfIndex(0)) == nullptr) {
                outcome.failure = "the start scene did not load";
                return outcome;
            }
            RandomTapper tapper(world, seed);
            std::mt19937 hand(seed * 7919u + 1u);
            int storedLevel = settings->GetInt("ACTUALINDEX");
            int advancesThisLevel = 0;
            bool wasReady = false;
            GameManager::LevelResult lastResult = GameManager::LevelResult::None;
            SceneObject* lastResultScreen = nullptr;
            int endIn = -1;  // frames until the test ends the level in play, -1 none planned
            for (int frame = 0; frame < frames && outcome.failure.empty(); ++frame) {
                tapper.Frame();
                world.Step(kFrame);
                GameManager* game = GameManager::Instance.Get();
                UIManager* screens = UIManager::Instance.Get();
                if (game == nullptr || screens == nullptr) {
                    continue;
                }
                std::ostringstream where;
                where << "seed " << seed << ", frame " << frame << ": ";
                const bool ready = game->LevelReady();
                if (ready && !wasReady) {
                    advancesThisLevel = 0;
                }
                wasReady = ready;
                const int stored = settings->GetInt("ACTUALINDEX");
                if (stored != storedLevel) {
                    if (stored < storedLevel) {
                        outcome.failure = where.str() + "the stored level went back";
                    }
                    advancesThisLevel += stored - storedLevel;
                    outcome.advances += stored - storedLevel;
                    storedLevel = stored;
                    if (advancesThisLevel > 1) {
                        outcome.failure = where.str() + "the stored level advanced " +
                                          std::to_string(advancesThisLevel) +
                                          " times for one level played";
                    }
                }
                const GameManager::LevelResult result = game->Result();
                if (result != lastResult && result != GameManager::LevelResult::None && !ready) {
                    outcome.failure = where.str() + "a level ended while it was not standing";
                }
                lastResult = result;
                SceneObject* shown = screens->CurrentScreen();
                const std::string name = shown != nullptr ? shown->Name() : "";
                if ((name == "UILevelSuccess" || name == "UILevelFailed") &&
                    shown != lastResultScreen) {
                    lastResultScreen = shown;
                    ++outcome.results;
                }
                // A level being played ends soon by the test's hand if not by itself.
                const bool playing = ready && result == GameManager::LevelResult::None &&
                                     name == "UIGameplay" && !screens->IsSwitching();
                if (!playing) {
                    endIn = -1;
                } else if (endIn < 0) {
                    endIn = std::uniform_int_distribution<int>(1, 360)(hand);
                } else if (--endIn == 0) {
                    if (std::uniform_int_distribution<int>(0, 2)(hand) == 0) {
                        game->GameSuccessProcess();
                    } else {
                        game->GameFailProcess();
                    }
                }
            }
            outcome.taps = tapper.taps;
        }
        WebOpener::SetOpenerProgram(opener);
        return outcome;
    }
};

TEST_F(ResultScreensStress, FastTapsThroughResultScreensNeverAdvanceTheLevelTwice) {
    constexpr int kRuns = 32;
    constexpr int kFrames = 60 * 45;
    int taps = 0;
    int results = 0;
    for (uint32_t seed = 1; seed <= kRuns; ++seed) {
        const Outcome outcome = Run(seed, kFrames);
        EXPECT_EQ(outcome.failure, "") << "run " << seed;
        taps += outcome.taps;
        results += outcome.results;
    }
    // The runs must really have gone through result screens for the check to mean anything.
    EXPECT_GE(results, kRuns);
    std::printf("stress: %d runs, %d taps, %d result screens\n", kRuns, taps, results);
}

}  // namespace
