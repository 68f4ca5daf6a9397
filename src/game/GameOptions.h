#pragma once

#include <string>
#include <vector>

#include "core/GameRun.h"
#include "platform/app/CommandLine.h"

// The game's own options, beside the engine's: the bots, the advertising backend, a picture of
// each screen. Parsing writes into options.
std::vector<CommandLineOption> GameOptionList(GameRun::Options& options);

// What only holds between options; false with a one-line message.
bool CheckGameOptions(const GameRun::Options& options, std::string& error);
