// Cost of a frame's logic and physics in play: the heaviest stage of the level list (the most
// bodies and colliders), played by the autoplay bot through the pointer for 600 frames, headless
// and without drawing, with its enemies as placed and with 4 and 16 times as many (copies from
// the same templates, in rows behind the placed ones). Arguments choose other multipliers.
// Prints the median, 99th percentile and slowest frame of each, the peak resident memory and,
// last, the median frame at the placed count as a share of the 16.7 ms budget of a 60 fps
// frame as ratio=X.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeaviestStage.h"
#include "core/LevelManager.h"
#include "game/GameComponents.h"
#include "gameplay/AICharacter.h"
#include "gameplay/Character.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameplayAutoplay.h"
#include "gameplay/PlayerAimController.h"
#include "gameplay/SetupCharacter.h"
#include "gameplay/StageParent.h"
#include "platform/app/EngineComponents.h"
#include "platform/base/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "weapons/Weapon.h"

namespace {

using namespace bench;

constexpr int kFrames = 600;
constexpr double kBudgetMs = 1000.0 / 60.0;

using Clock = std::chrono::steady_clock;

// Copies of every placed enemy of the stage, until it holds `multiplier` times as many: each
// copy from its original's template, in rows behind it so that they walk in one after another.
void MultiplyEnemies(World& world, StageParent& stage, int multiplier) {
    const std::vector<ObjectRef<SetupCharacter>> placed = stage.Enemys;
    const LevelManager& levels = *LevelManager::Instance;
    int copy = 0;
    for (int round = 1; round < multiplier; ++round) {
        for (const ObjectRef<SetupCharacter>& placeholder : placed) {
            if (!placeholder) {
                continue;
            }
            const auto kind = static_cast<size_t>(placeholder->enemyCharacterID);
            const SceneObject& at = placeholder->Object();
            const glm::vec3 behind = -at.Forward() * (1.6f * static_cast<float>((round + 3) / 4));
            const glm::vec3 aside =
                at.Right() * (1.1f * static_cast<float>((round - 1) % 4 - 1.5f));
            stage.StartRoutine(stage.GetResourcesNameInstance(
                levels.EnemyCharacter[kind].ResourcesName, at.Position() + behind + aside,
                at.EulerAngles(), -1));
            ++copy;
        }
    }
    const size_t wanted = stage.EnemysCharacter.size() + static_cast<size_t>(copy);
    StepUntil(world, [&] { return stage.EnemysCharacter.size() >= wanted; });
}

struct Spread {
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

Spread SpreadOf(std::vector<double> frames) {
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double share) {
        return frames[std::min(frames.size() - 1, static_cast<size_t>(share * frames.size()))];
    };
    return {at(0.5), at(0.99), frames.back()};
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // sounds play into nothing, as headless runs do
    std::vector<int> multipliers;
    for (int i = 1; i < argc; ++i) {
        const int value = std::atoi(argv[i]);
        if (value < 1 || value > 64) {
            std::fprintf(stderr, "usage: bench_frame [enemy multiplier 1..64]...\n");
            return 2;
        }
        multipliers.push_back(value);
    }
    if (multipliers.empty()) {
        multipliers = {1, 4, 16};
    }
    RegisterEngineComponents(ComponentRegistry::Program());
    RegisterGameComponents(ComponentRegistry::Program());
    const std::string data =
        (std::filesystem::temp_directory_path() / "stagestrike-frame-bench").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::unique_ptr<StoredSettings> settings = StoredSettings::Open(data);

    auto world = std::make_unique<World>();
    world->Subsystem<SettingsStore>().Use(*settings);
    world->Subsystem<Random>().Seed(5);
    if (SceneLoader::Load(*world, SceneLoader::PathOfIndex(0)) == nullptr) {
        std::fprintf(stderr, "bench_frame: the start scene did not load\n");
        return 1;
    }
    const Heaviest heaviest = FindHeaviest(*world);

    GameplayAutoplay::Settings play;
    play.quitWhenDone = false;
    play.printReports = false;
    // Past its one level the bot leaves rebuilding to the benchmark, which rebuilds the stage.
    play.levels = 1;
    world->Subsystem<GameplayAutoplay>().Start(play);

    std::printf("heaviest stage: level %d, stage %d (%zu bodies and colliders)\n",
                heaviest.level + 1, heaviest.stage, heaviest.weight);
    double placedMedian = 0.0;
    for (const int multiplier : multipliers) {
        std::vector<double> frames;
        size_t enemies = 0;
        while (static_cast<int>(frames.size()) < kFrames) {
            BuildLevel(*world, heaviest.level);
            StageParent& stage =
                *GameManager::Instance->Stages()[static_cast<size_t>(heaviest.stage)];
            MultiplyEnemies(*world, stage, multiplier);
            enemies = stage.EnemysCharacter.size();
            StartAtStage(heaviest.stage);
            GameManager& game = *GameManager::Instance;
            // The stage is played until it ends; a stage cleared early is played again.
            while (static_cast<int>(frames.size()) < kFrames &&
                   game.Result() == GameManager::LevelResult::None && game.LevelReady() &&
                   game.ShootableStageIndex == heaviest.stage) {
                const Clock::time_point start = Clock::now();
                world->Step(kFrameTime);
                frames.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        }
        const Spread spread = SpreadOf(frames);
        if (multiplier == 1 || placedMedian == 0.0) {
            placedMedian = spread.p50;
        }
        std::printf(
            "enemies x%d (%zu): frame logic and physics p50 %.3f ms, p99 %.3f ms, max "
            "%.3f ms over %d frames\n",
            multiplier, enemies, spread.p50, spread.p99, spread.max, kFrames);
    }
    std::printf("peak resident memory: %.1f MB\n", PeakResidentKilobytes() / 1024.0);
    std::printf("ratio=%.4f\n", placedMedian / kBudgetMs);

    world.reset();
    settings.reset();
    std::filesystem::remove_all(data);
    return 0;
}
