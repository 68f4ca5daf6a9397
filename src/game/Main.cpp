#include <cstdio>
#include <exception>
#include <string>

#include "game/GameComponents.h"
#include "game/GameOptions.h"
#include "game/GameStart.h"
#include "gameplay/LevelValidator.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/EngineComponents.h"
#include "platform/app/RecordingFormat.h"
#include "platform/base/Version.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/ResourceLoader.h"

// The composition root: the engine's options and the game's, the component types templates may
// name, and the game's part of the start-up.
int main(int argc, char** argv) {
    CommandLine options;
    GameRun::Options gameOptions;
    const std::vector<CommandLineOption> gameOptionList = GameOptionList(gameOptions);
    std::string error;
    if (!options.Parse(argc, argv, error, gameOptionList) ||
        !CheckGameOptions(gameOptions, error)) {
        std::fprintf(stderr, "stagestrike: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", CommandLine::Usage(gameOptionList).c_str());
        return 0;
    }
    if (options.version) {
        std::printf("stagestrike %s\n", Version::Text().c_str());
        return 0;
    }
    // A replay runs with the options it was recorded with, the game's among them.
    RecordedRun recorded;
    if (!options.replayFile.empty() &&
        (!ApplyRecordedOptions(options, gameOptionList, recorded, error) ||
         !CheckGameOptions(gameOptions, error))) {
        std::fprintf(stderr, "stagestrike: %s\n", error.c_str());
        return 2;
    }
    RegisterEngineComponents(ComponentRegistry::Program());
    RegisterGameComponents(ComponentRegistry::Program());
    if (gameOptions.validateLevels) {
        // Nothing is drawn, so no window or graphics context is made.
        if (!options.assetDir.empty()) {
            ResourceLoader::SetRoot(options.assetDir);
        }
        return LevelValidator::Main(options.dataDir);
    }
    // Nothing read from the save, the assets or the options may end the process with an
    // unhandled exception: the player gets a line and an exit status instead of an abort.
    try {
        Application application(
            options, {[&gameOptions](Application& app) { return StartGameRun(app, gameOptions); }});
        if (!options.replayFile.empty()) {
            application.SetReplay(std::move(recorded));
        }
        return application.Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "stagestrike: stopped by an unexpected error: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "stagestrike: stopped by an unexpected error\n");
    }
    return 1;
}
