// Cost of playing without drawing: the start scene, the screen bot tapping through the menus and
// the playing bot through the pointer, three levels to their results and back on the main menu,
// in a world with no renderer. Prints the wall and CPU time, the game time played, the peak
// resident memory and, last, wall time over game time as ratio=X (0.01 is a hundred times
// faster than real time).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "game/GameComponents.h"
#include "gameplay/GameplayAutoplay.h"
#include "platform/app/EngineComponents.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/outside/OutsideServices.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/SceneLoader.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "ui/ScreenAutoplay.h"

namespace {

constexpr int kLevels = 3;
constexpr float kFrameTime = 0.0166f;
constexpr double kMostGameSeconds = 600.0;  // a bot that is stuck ends the run here

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    RegisterEngineComponents(ComponentRegistry::Program());
    RegisterGameComponents(ComponentRegistry::Program());
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // sounds play into nothing, as headless runs do
    const std::string data =
        (std::filesystem::temp_directory_path() / "stagestrike-autoplay-bench").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const double cpuStart = CpuSeconds();

    std::unique_ptr<StoredSettings> settings = StoredSettings::Open(data);
    auto world = std::make_unique<World>();
    world->SetSeen(false);
    world->Subsystem<SettingsStore>().Use(*settings);
    world->Subsystem<DeviceIdentity>().SetDataDirectory(data);
    world->Subsystem<Random>().Seed(7);
    LocalServiceSettings services;
    services.dataDirectory = data;
    world->Subsystem<OutsideServices>().Configure(services);
    if (SceneLoader::Load(*world, SceneLoader::PathOfIndex(0)) == nullptr) {
        std::fprintf(stderr, "bench_autoplay: the start scene did not load\n");
        return 1;
    }
    ScreenAutoplay::Settings screens;
    screens.levels = kLevels;
    screens.quitWhenDone = false;
    ScreenAutoplay& screenBot = world->Subsystem<ScreenAutoplay>();
    screenBot.Start(screens);
    GameplayAutoplay::Settings play;
    play.quitWhenDone = false;
    play.printReports = false;
    GameplayAutoplay& player = world->Subsystem<GameplayAutoplay>();
    player.Start(play);

    while (!screenBot.Done() && world->Time().unscaledTime < kMostGameSeconds) {
        world->Step(kFrameTime);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;
    const double gameSeconds = world->Time().unscaledTime;
    const int levels = player.LevelsEnded();
    const bool done = screenBot.Done();

    world.reset();
    settings.reset();
    std::filesystem::remove_all(data);

    if (levels < kLevels || !done) {
        std::fprintf(stderr, "bench_autoplay: only %d of %d levels ended in %.0f game seconds\n",
                     levels, kLevels, gameSeconds);
        return 1;
    }
    std::printf("levels=%d frames=%.0f game_seconds=%.2f\n", levels, gameSeconds / kFrameTime,
                gameSeconds);
    std::printf("wall_seconds=%.3f cpu_seconds=%.3f\n", wall, cpu);
    std::printf("peak_resident_mb=%.1f\n", PeakResidentKilobytes() / 1024.0);
    std::printf("ratio=%.4f\n", wall / gameSeconds);
    return 0;
}
