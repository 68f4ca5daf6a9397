/*
 * Drives an enemy first as an animated, kinematic body that walks to the character, then as a
 * ragdoll under physics. FrameTick decides whether the enemy may walk, and WalkToTarget moves it
 * or, within reach, starts the attack and reports the lost level. OpenRagDoll hands the body to
 * physics, starts the sound and light routines and brings the GameManager's enemy list and hit
 * count up to date. The push and the thud both work on the rigidbodies that OnFirstRun collects.
 */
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
#include "services/SoundManager.h"
#include "services/VFXManager.h"
#include "ui/UIGameplay.h"

namespace {

// Gives every renderer of the object and its children the material (the body's parts are
// separate meshes).
void ApplyMaterial(SceneObject* object, AssetRef<Material>& material) {
    if (object == nullptr || !material.IsSet() || material.Get() == nullptr) {
        return;
    }
    for (MeshRenderer* renderer : object->GetComponentsInChildren<MeshRenderer>(true)) {
        // Slot 0 alone is replaced; a mesh with more materials keeps the others.
        renderer->SetMaterial(0, material.loaded);
    }
}

}  // namespace

void AICharacter::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, Used);
    STAGESTRIKE_FIELD(v, animator);
    STAGESTRIKE_FIELD(v, rigidbodies);
    STAGESTRIKE_FIELD(v, colliders);
    STAGESTRIKE_FIELD(v, WhichStageIndexChar);
    STAGESTRIKE_FIELD(v, MoveSpeed);
    STAGESTRIKE_FIELD(v, NearByDistance);
    STAGESTRIKE_FIELD(v, AnimationWalkID);
    STAGESTRIKE_FIELD(v, AnimationAttackID);
    STAGESTRIKE_FIELD(v, DeathBodyMaterial);
    STAGESTRIKE_FIELD(v, DeathFaceMaterial);
    STAGESTRIKE_FIELD(v, Body);
    STAGESTRIKE_FIELD(v, Face);
    STAGESTRIKE_FIELD(v, FallStartSpeed);
}

void AICharacter::Operations(OperationList& ops) {
    ops.Add("OpenRagDoll", [this] { OpenRagDoll(); });
    ops.Add("CloseRagDoll", [this] { CloseRagDoll(); });
}

void AICharacter::OnFirstRun() {
    // Both references are taken from the object itself, replacing whatever the fields held.
    animator = Object().GetComponent<AnimationController>();
    rigidbodies.clear();
    for (RigidBody* body : Object().GetComponentsInChildren<RigidBody>(true)) {
        // Kinematic parts do not answer to gravity or forces, so the animation keeps the limbs
        // until a hit.
        body->SetKinematic(true);
        rigidbodies.push_back(body);
    }
}

void AICharacter::FrameTick() {
    const PlayerAimController* aim = PlayerAimController::Instance.Get();
    const GameManager* game = GameManager::Instance.Get();
    // Enemies of other stages wait: while ShootableStageIndex is 1, an enemy of stage 2 returns
    // here.
    if (aim == nullptr || game == nullptr || !aim->Active ||
        WhichStageIndexChar != game->ShootableStageIndex) {
        return;
    }
    AnimationController* controller = animator.Get();
    // OpenRagDoll leaves the animator stopped, so a felled enemy ends its own walking here.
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
    // Height does not count towards the reach: 2 units across and 1 along give about 2.24, within
    // the default 3, whatever the height between them.
    const glm::vec2 ground(goal.x - position.x, goal.z - position.z);
    if (glm::length(ground) <= NearByDistance) {
        controller->SetBool(AnimationWalkID, false);
        if (!controller->GetBool(AnimationAttackID)) {
            controller->SetBool(AnimationAttackID, true);
        }
        if (GameManager* game = GameManager::Instance.Get()) {
            game->GameFailProcess();
        }
        // Switched off so that this enemy does not report the loss again on the next frame.
        SetEnabled(false);
    }
    // The target stays at the enemy's own height, so it walks over the ground plane and faces
    // the character without tilting.
    const glm::vec3 target(goal.x, position.y, goal.z);
    const glm::vec3 towards = target - position;
    const float remaining = glm::length(towards);
    // The last step lands on the target instead of passing it: at speed 2 and a frame of 0.02 s
    // the step is 0.04, so with 0.03 remaining the target itself is taken. A zero distance is
    // never divided by.
    const float step = MoveSpeed * Time::DeltaTime();
    self.SetPosition(
        remaining <= step || remaining == 0.0f ? target : position + towards * (step / remaining));
    self.LookAt(target);
}

// Meant to be called once per enemy, since each call adds one to the hit count.
void AICharacter::OpenRagDoll() {
    Used = true;
    if (AnimationController* controller = animator.Get()) {
        // The animation stops before the parts are released, or it and physics would both pose
        // them.
        controller->SetEnabled(false);
    }
    ApplyMaterial(Body.Get(), DeathBodyMaterial);
    ApplyMaterial(Face.Get(), DeathFaceMaterial);
    for (ObjectRef<RigidBody>& body : rigidbodies) {
        if (body) {
            body->SetKinematic(false);
        }
    }
    // Comes after the release above, because a kinematic body would not take up the push.
    StartFall();
    SoundManager::PlayAt(SoundManager::SoundID::EnemyFelled, Object().Position());
    if (VFXManager* effects = VFXManager::Instance.Get(); effects != nullptr) {
        effects->SetVFX(VFXManager::VFXID::CoinPop, Object().Position(), glm::vec3(0.0f), nullptr);
    }
    StartRoutine(ListenForThuds());
    StartRoutine(HitFlash());
    GameManager* game = GameManager::Instance.Get();
    if (game == nullptr) {
        return;
    }
    // A stage index out of range skips the removal alone; the hit still counts.
    if (WhichStageIndexChar >= 0 &&
        WhichStageIndexChar < static_cast<int32_t>(game->stageDatas.size())) {
        auto& standing = game->stageDatas[static_cast<size_t>(WhichStageIndexChar)].EnemyChars;
        standing.erase(std::remove_if(standing.begin(), standing.end(),
                                      [this](const ObjectRef<AICharacter>& enemy) {
                                          return enemy.Get() == this;
                                      }),
                       standing.end());
    }
    // The list and the count are both current by the time CheckStageCompleted runs.
    game->CurrentHitEnemyCount += 1;
    game->CheckStageCompleted();
    if (UIGameplay* hud = GetWorld().FindComponent<UIGameplay>()) {
        hud->UpdateLevelProgres(game->CurrentHitEnemyCount, game->CurrentLevelMaxEnemyCount);
    }
}

void AICharacter::StartFall() {
    const Character* character = Character::Instance.Get();
    const glm::vec3 root = Object().Position();
    // The push points from the character to the enemy, flattened to the ground plane. With no
    // character, or one directly above or below, it goes against the enemy's own facing.
    glm::vec3 away =
        character != nullptr ? root - character->Object().Position() : -Object().Forward();
    away.y = 0.0f;
    if (glm::length(away) < 1e-4f) {
        away = -Object().Forward();
        away.y = 0.0f;
    }
    // Facing straight up or down leaves no ground direction, and normalizing a zero vector would
    // give NaN, so the parts get no push.
    if (glm::length(away) < 1e-4f) {
        return;
    }
    away = glm::normalize(away);
    constexpr float kStandingHeight = 1.8f;  // world units from the feet to the head
    for (ObjectRef<RigidBody>& part : rigidbodies) {
        if (RigidBody* body = part.Get()) {
            // The share runs from 0 at the root to 1 at standing height: a part 0.9 above the root
            // gets half of FallStartSpeed. The clamp keeps parts below the root from being pushed
            // the other way.
            const float height =
                std::clamp((body->Object().Position().y - root.y) / kStandingHeight, 0.0f, 1.0f);
            body->AddForce(away * (FallStartSpeed * height), ForceMode::VelocityChange);
        }
    }
}

TimedRoutine AICharacter::ListenForThuds() {
    // The heaviest part stands for the body: the trunk's landing is the one that is heard.
    ObjectRef<RigidBody> trunk;
    for (const ObjectRef<RigidBody>& part : rigidbodies) {
        if (part && (!trunk || part->Mass() > trunk->Mass())) {
            trunk = part;
        }
    }
    constexpr float kListenSeconds = 3.0f;
    constexpr float kLandingSpeed = 1.5f;  // metres per second lost downwards in one frame
    // Counted in game time, so slow motion lengthens the listening along with the fall.
    const double until = GetWorld().Time().time + kListenSeconds;
    float previous = 0.0f;
    // The trunk is tested again after each wait, as it can be gone by then.
    while (trunk && GetWorld().Time().time < until) {
        const float vertical = trunk->Velocity().y;
        // A landing is a fast fall that is suddenly braked: from -4 to -0.5 the change is 3.5 and
        // sounds, from -4 to -3 it is 1 and does not. With previous at 0, the first pass stays
        // silent.
        if (previous < -kLandingSpeed && vertical - previous > kLandingSpeed) {
            SoundManager::PlayAt(SoundManager::SoundID::RagdollThud, trunk->Object().Position());
        }
        previous = vertical;
        co_await Wait::NextFrame();
    }
}

// Started after the death materials are put on, so the glow goes to those and not to the ones they
// replace.
TimedRoutine AICharacter::HitFlash() {
    std::vector<ObjectRef<MeshRenderer>> glowing;
    for (SceneObject* part : {Body.Get(), Face.Get()}) {
        if (part == nullptr) {
            continue;
        }
        for (MeshRenderer* renderer : part->GetComponentsInChildren<MeshRenderer>(true)) {
            glowing.emplace_back(renderer);
        }
    }
    // A flash is seen in real time, not stretched by slow motion.
    constexpr float kFlashSeconds = 0.14f;
    const glm::vec3 flash(1.1f, 1.0f, 0.9f);
    const double start = GetWorld().Time().unscaledTime;
    for (;;) {
        const float t = static_cast<float>(GetWorld().Time().unscaledTime - start) / kFlashSeconds;
        // Fades evenly: 0.07 s in, t is 0.5 and half the flash is left. The pass on which t
        // reaches 1 still writes zero before the routine ends, so no glow remains.
        const glm::vec3 emission = flash * std::max(0.0f, 1.0f - t);
        for (const ObjectRef<MeshRenderer>& renderer : glowing) {
            if (Material* material = renderer ? renderer->MaterialInstance(0) : nullptr) {
                material->emission = emission;
            }
        }
        if (t >= 1.0f) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

// Takes back the physics part of OpenRagDoll only: the animator stays off, the death materials
// stay on and Used stays true.
void AICharacter::CloseRagDoll() {
    for (ObjectRef<RigidBody>& body : rigidbodies) {
        if (body) {
            body->SetKinematic(true);
        }
    }
}
