#include "game/GameStart.h"

#include "gameplay/GameplayAutoplay.h"
#include "platform/app/Application.h"

bool StartGameRun(Application& application, const GameRun::Options& options) {
    World& world = application.GetWorld();
    // The engine draws for the screen pictures (--shots is its option); the game says when.
    GameRun::Options run = options;
    run.shotsDir = application.Options().shotsDir;
    world.Subsystem<GameRun>().Configure(
        run, application.DataDirectory(),
        [&application](int code) { application.RequestQuit(code); });
    world.Subsystem<GameRun>().SetMilestoneSink(
        [&application](std::string_view name) { application.Stats().Milestone(name); });
    if (options.autoplay) {
        GameplayAutoplay::Settings settings;
        settings.levels = options.levels;
        world.Subsystem<GameplayAutoplay>().Start(settings);
    }
    return true;
}
