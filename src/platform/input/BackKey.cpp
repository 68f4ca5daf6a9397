#include "platform/input/BackKey.h"

#include <cstdint>

#include "platform/scene/World.h"

namespace {

struct BackKeyState {
    int pending = 0;
    bool wentDown = false;
    const World* latchedWorld = nullptr;
    uint64_t latchedFrame = UINT64_MAX;
};

BackKeyState& State() {
    static BackKeyState state;
    return state;
}

void Latch() {
    BackKeyState& s = State();
    const World* world = World::Current();
    const uint64_t frame = world != nullptr ? world->Time().frameCount : 0;
    if (world == s.latchedWorld && frame == s.latchedFrame) {
        return;
    }
    s.latchedWorld = world;
    s.latchedFrame = frame;
    s.wentDown = s.pending > 0;
    s.pending = 0;
}

}  // namespace

namespace BackKey {

bool WentDown() {
    Latch();
    return State().wentDown;
}

void Inject() {
    State().pending += 1;
}

void Reset() {
    State() = BackKeyState{};
}

}  // namespace BackKey
