#pragma once

#include <cstdint>

// The clocks of one world, advanced once per World::Step.
struct GameTime {
    float deltaTime = 0.0f;          // seconds of game time this frame (scaled)
    float unscaledDeltaTime = 0.0f;  // seconds of real frame time
    float timeScale = 1.0f;          // 0 freezes game time
    float fixedDeltaTime = 0.02f;    // physics step, seconds of game time
    double time = 0.0;               // game seconds since the world began
    double unscaledTime = 0.0;
    uint64_t frameCount = 0;   // frames stepped so far, counting the current one
    int targetFrameRate = -1;  // frames per second the windowed loop paces to; -1 unpaced
};

// Shorthands for the world that is running now.
namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float TimeScale();
void SetTimeScale(float scale);
double Now();
uint64_t FrameCount();
void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();
}  // namespace Time
