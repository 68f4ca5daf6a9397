#pragma once

#include "platform/base/RandomGenerator.h"
#include "platform/scene/World.h"

// The game's one source of randomness (world.Subsystem<Random>()). Each world starts from the
// default seed; the application seeds its world once (--seed), so a game's draws do not depend on
// what another game of the process drew before it.
class Random final : public WorldSubsystem, public RandomGenerator {
public:
    explicit Random(World&) {}
};
