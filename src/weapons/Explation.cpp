/*
 * Runs the one-time blast of an explosive prop. OnFirstRun hides and freezes the debris, and
 * Explasion later shows and frees it, then makes one sphere query around the prop and handles what
 * each collider belongs to: an enemy, a breakable prop or a loose body. Throw adds the enemies'
 * launch speed. OneTime is the state that keeps a second call from doing anything.
 */
#include "weapons/Explation.h"

#include <glm/geometric.hpp>

#include "gameplay/AICharacter.h"
#include "gameplay/CameraShake.h"
#include "gameplay/PropTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "services/SoundManager.h"
#include "services/VFXManager.h"
#include "weapons/ExplosionController.h"

void Explation::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, OriginalMesh);
    STAGESTRIKE_FIELD(v, DestructMesh);
    STAGESTRIKE_FIELD(v, ExplationForce);
    STAGESTRIKE_FIELD(v, ExplationRadius);
    STAGESTRIKE_FIELD(v, UpwardsModifier);
    STAGESTRIKE_FIELD(v, forceMode);
    STAGESTRIKE_FIELD(v, ParticlePoint);
    STAGESTRIKE_FIELD(v, vFXID);
    STAGESTRIKE_FIELD(v, OneTime);
    STAGESTRIKE_FIELD(v, EnemyThrowSpeed);
}

void Explation::Operations(OperationList& ops) {
    ops.Add("Explasion", [this] { Explasion(); });
}

// The pieces stay hidden and kinematic until Explasion, so physics does not move them while the
// prop is whole.
void Explation::OnFirstRun() {
    for (const ObjectRef<SceneObject>& piece : DestructMesh) {
        if (SceneObject* object = piece.Get()) {
            object->SetActive(false);
            if (RigidBody* body = object->GetComponent<RigidBody>()) {
                body->SetKinematic(true);
            }
        }
    }
}

void Explation::Explasion() {
    if (OneTime) {
        return;
    }
    // Set before any effect runs, so a call arriving during the blast already returns early.
    OneTime = true;
    SoundManager::PlayAt(SoundManager::SoundID::BarrelExplosion, Object().Position());
    CameraShake::AtExplosion(Object().Position());
    if (SceneObject* model = OriginalMesh.Get()) {
        model->SetActive(false);
    }
    if (VFXManager* effects = VFXManager::Instance.Get(); effects != nullptr && ParticlePoint) {
        effects->SetVFX(vFXID, ParticlePoint->Position(), glm::vec3(0.0f), nullptr);
    }
    // Freed before the sphere query below, so a piece the query returns can already take the push.
    for (const ObjectRef<SceneObject>& piece : DestructMesh) {
        if (SceneObject* object = piece.Get()) {
            object->SetActive(true);
            if (RigidBody* body = object->GetComponent<RigidBody>()) {
                body->SetKinematic(false);
            }
        }
    }
    const glm::vec3 centre = Object().Position();
    for (Collider* collider :
         Physics::OverlapSphere(centre, ExplationRadius, Physics::kAllLayers)) {
        SceneObject& object = collider->Object();
        // The enemy is looked up on the root, so a collider on any child object leads to it. One
        // already marked Used is neither felled nor thrown.
        if (AICharacter* enemy = object.Root()->GetComponent<AICharacter>();
            enemy != nullptr && !enemy->Used) {
            enemy->OpenRagDoll();
            Throw(*enemy, centre);
        }
        if (PropTrigger* trigger = object.GetComponent<PropTrigger>()) {
            if (ExplosionController* prop = trigger->explosionController.Get()) {
                prop->SwapToFragments();
            }
        }
        if (RigidBody* body = object.GetComponent<RigidBody>()) {
            body->AddExplosionForce(ExplationForce, centre, ExplationRadius, UpwardsModifier,
                                    forceMode);
        }
    }
}

void Explation::Throw(AICharacter& enemy, const glm::vec3& centre) {
    const glm::vec3 root = enemy.Object().Position();
    glm::vec3 away = root - centre;
    away.y = 0.0f;
    const float distance = glm::length(away);
    // The sphere can touch a limb while the root lies outside it. Beyond the radius the falloff
    // would turn negative and pull the enemy inwards, and a zero radius would divide by zero.
    if (ExplationRadius <= 0.0f || distance >= ExplationRadius) {
        return;
    }
    // With the root almost on the centre there is no direction to normalise, so world +Z is used.
    away = distance > 1e-4f ? away / distance : glm::vec3(0.0f, 0.0f, 1.0f);
    // Linear falloff over the horizontal distance: with speed 7, radius 4 and distance 1 this
    // gives 7 * 0.75 = 5.25 outwards, and 0.6 of that, 3.15, upwards.
    const float speed = EnemyThrowSpeed * (1.0f - distance / ExplationRadius);
    const glm::vec3 throwVelocity = (away + glm::vec3(0.0f, 0.6f, 0.0f)) * speed;
    for (const ObjectRef<RigidBody>& part : enemy.rigidbodies) {
        if (RigidBody* body = part.Get()) {
            // VelocityChange ignores mass, so heavy and light parts gain the same speed and the
            // body flies as one.
            body->AddForce(throwVelocity, ForceMode::VelocityChange);
        }
    }
}
