#pragma once

#include "core/GameRun.h"

class Application;

// The game's part of the start-up, once the world exists and before the start scene loads:
// tells the game about its run and lets the gameplay bot join when it plays for the player.
bool StartGameRun(Application& application, const GameRun::Options& options);
