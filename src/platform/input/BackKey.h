#pragma once

#include <cstdint>

#include "platform/scene/World.h"

// The system's Back for a world (world.Subsystem<BackKey>()): the Back key of a phone, Escape on
// a desktop. Like the pointer's edges, a press belongs to the world frame in which it is first
// read, so a press between two frames is seen exactly once.
class BackKey final : public WorldSubsystem {
public:
    explicit BackKey(World& owner) : world(owner) {}

    // A Back press arrived since the previous frame.
    bool WentDown();

    // From the window's key events, a replay, tests and the bot.
    void Inject() { pending += 1; }

private:
    void Latch();

    World& world;
    int pending = 0;
    bool wentDown = false;
    uint64_t latchedFrame = UINT64_MAX;
};
