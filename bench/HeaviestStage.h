#pragma once

// What the frame and render benchmarks share: building a level of the list through the game's
// own set-up, finding the stage that brings the most bodies and colliders, and putting the
// character there as if it had just walked in.
#include <functional>

#include <glm/geometric.hpp>
#include <vector>

#include "core/LevelManager.h"
#include "gameplay/AICharacter.h"
#include "gameplay/Character.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "gameplay/StageParent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "weapons/Weapon.h"

namespace bench {

constexpr float kFrameTime = 0.0166f;

struct Heaviest {
    int level = 0;
    int stage = 0;
    size_t weight = 0;  // bodies and colliders the stage brings
};

inline void StepUntil(World& world, const std::function<bool()>& done, int maxFrames = 60 * 30) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
        world.Step(kFrameTime);
    }
}

// Builds the level at list position `level` through the game's own set-up and waits for it.
inline void BuildLevel(World& world, int level) {
    SettingsStore::Of(world).SetInt("LEVELINDEX", level);
    GameManager& game = *GameManager::Instance;
    // A rebuild the game started itself is let finish first, or two would fill one level.
    StepUntil(world, [&] { return game.LevelReady(); });
    if (game.CurrentLevelParentObject) {
        game.StartRoutine(game.EnriovnmentClear());
        StepUntil(world, [&] { return !game.CurrentLevelParentObject; });
    }
    game.StartRoutine(game.GameSetup());
    StepUntil(world, [&] { return game.LevelReady(); });
}

inline size_t StageWeight(const StageParent& stage) {
    size_t weight = stage.Object().GetComponentsInChildren<Collider>(true).size();
    for (const ObjectRef<AICharacter>& enemy : stage.EnemysCharacter) {
        if (enemy) {
            weight += enemy->Object().GetComponentsInChildren<Collider>(true).size() +
                      enemy->rigidbodies.size();
        }
    }
    return weight;
}

// Builds every level of the list in turn (the world's start scene has loaded) and keeps the
// heaviest stage.
inline Heaviest FindHeaviest(World& world) {
    StepUntil(world, [] {
        return GameManager::Instance && GameManager::Instance->LevelReady() &&
               LevelManager::Instance;
    });
    Heaviest heaviest;
    const int levels = static_cast<int>(LevelManager::Instance->levelControl.levels.size());
    for (int level = 0; level < levels; ++level) {
        BuildLevel(world, level);
        const std::vector<StageParent*> stages = GameManager::Instance->Stages();
        for (size_t stage = 0; stage < stages.size(); ++stage) {
            const size_t weight = StageWeight(*stages[stage]);
            if (weight > heaviest.weight) {
                heaviest = {level, static_cast<int>(stage), weight};
            }
        }
    }
    return heaviest;
}

// Puts the character on a stage as if it had just walked there, with that stage active.
inline void StartAtStage(int stage) {
    GameManager& game = *GameManager::Instance;
    const std::vector<StageParent*> stages = game.Stages();
    LevelManager::Instance->StageIndex = stage;
    game.ShootableStageIndex = stage;
    const StageParent& current = *stages[static_cast<size_t>(stage)];
    SceneObject& character = Character::Instance->Object();
    character.SetPosition(current.Waypoints().front()->Position());
    // Facing the stage's look-at point, as the walk there would have turned it.
    if (const SceneObject* lookAt = current.CameraLookAtPoint.Get(); lookAt != nullptr) {
        const glm::vec3 direction = lookAt->Position() - character.Position();
        if (glm::length(direction) > 1e-5f) {
            character.SetRotation(Euler::LookRotation(direction));
        }
    }
    if (stage + 1 == static_cast<int>(stages.size())) {
        if (Weapon* weapon = game.LiveWeapon()) {
            weapon->IsCombo = false;
        }
    }
    PlayerAimController::Instance->Active = true;
    if (Weapon* weapon = game.LiveWeapon()) {
        weapon->Active = true;
    }
}

}  // namespace bench
