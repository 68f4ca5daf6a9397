/*
 * Registers one update with the world for the animation phase and takes it out again on
 * destruction. Controllers enter and leave through Add and Remove, even while Update is walking
 * the list, so entries are only emptied during the walk and erased after it.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/AnimationController.h"

AnimationSystem::AnimationSystem(World& w) : world(w) {
    system = world.AddSystem(FramePhase::Animation, [this] { Update(); });
}

AnimationSystem::~AnimationSystem() {
    world.RemoveSystem(system);
}

void AnimationSystem::Add(AnimationController& controller) {
    controllers.emplace_back(&controller);
}

void AnimationSystem::Remove(AnimationController& controller) {
    // Only cleared here: the list may be walked right now; Update drops the empty entries.
    for (ObjectRef<AnimationController>& entry : controllers) {
        if (entry == &controller) {
            entry.Reset();
        }
    }
}

size_t AnimationSystem::ControllerCount() const {
    return static_cast<size_t>(std::count_if(controllers.begin(), controllers.end(),
                                             [](const auto& entry) { return !entry.IsEmpty(); }));
}

void AnimationSystem::Update() {
    const float seconds = world.Time().deltaTime;
    const size_t count = controllers.size();  // those added by events wait for the next frame
    // Walked by index because an event inside Advance may call Add, and growing the vector would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        AnimationController* controller = controllers[i].Get();
        if (controller != nullptr && controller->IsActiveAndEnabled()) {
            controller->Advance(seconds);
        }
    }
    // Erasing waits until here so that no index shifts under the loop above.
    std::erase_if(controllers, [](const auto& entry) { return entry.IsEmpty(); });
}
