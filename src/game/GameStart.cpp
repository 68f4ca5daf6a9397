/*
 * Gives the world's GameRun its settings and callbacks, adds the gameplay debug lines and, under
 * autoplay, starts the bot with the same level count.
 */
#include "game/GameStart.h"

#include "gameplay/GameplayAutoplay.h"
#include "gameplay/GameplayDebugDraw.h"
#include "platform/app/Application.h"
#include "platform/render/DebugLines.h"

bool StartGameRun(Application& application, const GameRun::Options& options) {
    World& world = application.GetWorld();
    // The engine draws for the screen pictures (--shots is its option); the game says when.
    GameRun::Options run = options;
    run.shotsDir = application.Options().shotsDir;
    // The callbacks here and below hold the application by reference, so it must stay alive for as
    // long as they can be called.
    world.Subsystem<GameRun>().Configure(
        run, application.DataDirectory(),
        [&application](int code) { application.RequestQuit(code); });
    world.Subsystem<GameRun>().SetMilestoneSink(
        [&application](std::string_view name) { application.Stats().Milestone(name); });
    world.Subsystem<DebugLines>().AddProvider(GameplayDebugDraw::Draw);
    if (options.autoplay) {
        GameplayAutoplay::Settings settings;
        settings.levels = options.levels;
        world.Subsystem<GameplayAutoplay>().Start(settings);
    }
    return true;
}
