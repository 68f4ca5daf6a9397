#include <cstdio>
#include <string>

#include "game/GameComponents.h"
#include "game/GameOptions.h"
#include "game/GameStart.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/EngineComponents.h"
#include "platform/resources/ComponentRegistry.h"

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
    RegisterEngineComponents(ComponentRegistry::Program());
    RegisterGameComponents(ComponentRegistry::Program());
    Application application(
        options, {[&gameOptions](Application& app) { return StartGameRun(app, gameOptions); }});
    return application.Run();
}
