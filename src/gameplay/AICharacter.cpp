#include "gameplay/AICharacter.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "gameplay/Character.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "platform/animation/AnimationController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameTime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "ui/UIGameplay.h"

namespace {

// Gives every renderer of the object and its children the material (the body's parts are
// separate meshes).
void ApplyMaterial(SceneObject* object, AssetRef<Material>& material) {
    if (object == nullptr || !material.IsSet() || material.Get() == nullptr) {
        return;
    }
    for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>(true)) {
        renderer->SetMaterial(0, material.loaded);
    }
}

}  // namespace

void AICharacter::Fields(FieldVisitor& v) {
    Field(v, "Used", Used);
    Field(v, "animator", animator);
    Field(v, "rigidbodies", rigidbodies);
    Field(v, "colliders", colliders);
    Field(v, "WhichStageIndexChar", WhichStageIndexChar);
    Field(v, "MoveSpeed", MoveSpeed);
    Field(v, "NearByDistance", NearByDistance);
    Field(v, "AnimationWalkID", AnimationWalkID);
    Field(v, "AnimationAttackID", AnimationAttackID);
    Field(v, "DeathBodyMaterial", DeathBodyMaterial);
    Field(v, "DeathFaceMaterial", DeathFaceMaterial);
    Field(v, "Body", Body);
    Field(v, "Face", Face);
}

void AICharacter::Operations(OperationList& ops) {
    ops.Add("OpenRagDoll", [this] { OpenRagDoll(); });
    ops.Add("CloseRagDoll", [this] { CloseRagDoll(); });
}

void AICharacter::OnFirstRun() {
    animator = Object().GetComponent<AnimationController>();
    rigidbodies.clear();
    for (RigidBody* body : Object().GetComponentsInChildren<RigidBody>(true)) {
        body->SetKinematic(true);
        rigidbodies.push_back(body);
    }
}

void AICharacter::FrameTick() {
    const PlayerAimController* aim = PlayerAimController::Instance.Get();
    const GameManager* game = GameManager::Instance.Get();
    if (aim == nullptr || game == nullptr || !aim->Active ||
        WhichStageIndexChar != game->ShootableStageIndex) {
        return;
    }
    AnimationController* controller = animator.Get();
    if (controller == nullptr || !controller->Enabled()) {
        SetEnabled(false);
        return;
    }
    WalkToTarget();
}

void AICharacter::WalkToTarget() {
    const Character* character = Character::Instance.Get();
    AnimationController* controller = animator.Get();
    if (character == nullptr || controller == nullptr) {
        return;
    }
    if (!controller->GetBool(AnimationWalkID)) {
        controller->SetBool(AnimationWalkID, true);
    }
    SceneObject& self = Object();
    const glm::vec3 position = self.Position();
    const glm::vec3 goal = character->Object().Position();
    const glm::vec2 ground(goal.x - position.x, goal.z - position.z);
    if (glm::length(ground) <= NearByDistance) {
        controller->SetBool(AnimationWalkID, false);
        if (!controller->GetBool(AnimationAttackID)) {
            controller->SetBool(AnimationAttackID, true);
        }
        if (GameManager* game = GameManager::Instance.Get()) {
            game->GameFailProcess();
        }
        SetEnabled(false);
    }
    // The target stays at the enemy's own height, so it walks over the ground plane and faces
    // the character without tilting.
    const glm::vec3 target(goal.x, position.y, goal.z);
    const glm::vec3 towards = target - position;
    const float remaining = glm::length(towards);
    const float step = MoveSpeed * Time::DeltaTime();
    self.SetPosition(
        remaining <= step || remaining == 0.0f ? target : position + towards * (step / remaining));
    self.LookAt(target);
}

void AICharacter::OpenRagDoll() {
    Used = true;
    if (AnimationController* controller = animator.Get()) {
        controller->SetEnabled(false);
    }
    ApplyMaterial(Body.Get(), DeathBodyMaterial);
    ApplyMaterial(Face.Get(), DeathFaceMaterial);
    for (ObjectRef<RigidBody>& body : rigidbodies) {
        if (body) {
            body->SetKinematic(false);
        }
    }
    GameManager* game = GameManager::Instance.Get();
    if (game == nullptr) {
        return;
    }
    if (WhichStageIndexChar >= 0 &&
        WhichStageIndexChar < static_cast<int32_t>(game->stageDatas.size())) {
        auto& standing = game->stageDatas[static_cast<size_t>(WhichStageIndexChar)].EnemyChars;
        standing.erase(std::remove_if(standing.begin(), standing.end(),
                                      [this](const ObjectRef<AICharacter>& enemy) {
                                          return enemy.Get() == this;
                                      }),
                       standing.end());
    }
    game->CurrentHitEnemyCount += 1;
    game->CheckStageCompleted();
    if (UIGameplay* hud = GetWorld().FindComponent<UIGameplay>()) {
        hud->UpdateLevelProgres(game->CurrentHitEnemyCount, game->CurrentLevelMaxEnemyCount);
    }
}

void AICharacter::CloseRagDoll() {
    for (ObjectRef<RigidBody>& body : rigidbodies) {
        if (body) {
            body->SetKinematic(true);
        }
    }
}
