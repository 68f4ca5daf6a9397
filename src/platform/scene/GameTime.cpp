/*
 * Forwards each shorthand to the clock of the current world, looked up anew on every call so that
 * no reference to a world is kept. With no world running, the calls share one fallback clock,
 * which the setters still write to.
 */
#include "platform/scene/GameTime.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace Time {

namespace {
GameTime& Clock() {
    static GameTime detached;  // when no world runs, reads as a frozen clock
    World* world = World::Current();
    return world != nullptr ? world->Time() : detached;
}
}  // namespace

float DeltaTime() {
    return Clock().deltaTime;
}
float UnscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
float TimeScale() {
    return Clock().timeScale;
}

void SetTimeScale(float scale) {
    // The isfinite test also turns away NaN, which the comparison with 0 alone would let through.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("Time: time scale " + std::to_string(scale) + " must be 0 or more; ignored");
        return;
    }
    Clock().timeScale = scale;
}

double Now() {
    return Clock().time;
}
uint64_t FrameCount() {
    return Clock().frameCount;
}
void SetTargetFrameRate(int framesPerSecond) {
    Clock().targetFrameRate = framesPerSecond;
}
int TargetFrameRate() {
    return Clock().targetFrameRate;
}

}  // namespace Time
