#pragma once

#include <vector>

#include "platform/scene/ObjectRef.h"
#include "platform/scene/World.h"

class AnimationController;

// Keeps the live animation controllers of a world and advances them, with their events, in the
// animation step of every frame (after physics, before tweens and routines), in the order they
// were created. A controller created by an event starts in the next frame.
class AnimationSystem final : public WorldSubsystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void Add(AnimationController& controller);
    void Remove(AnimationController& controller);
    size_t ControllerCount() const;

private:
    void Update();

    World& world;
    World::SystemId system = 0;
    std::vector<ObjectRef<AnimationController>> controllers;
};
