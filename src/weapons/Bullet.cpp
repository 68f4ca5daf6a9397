#include "weapons/Bullet.h"

#include "gameplay/AICharacter.h"
#include "gameplay/EnemyZoneCollider.h"
#include "gameplay/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "services/SoundManager.h"
#include "services/VibrationsController.h"
#include "weapons/Explation.h"

namespace {

// A body, the ground (a surface facing up near the floor's height), or anything else: a prop.
SoundManager::SoundID ImpactSound(bool hitEnemy, const Contact& contact) {
    if (hitEnemy) {
        return SoundManager::SoundID::HitBody;
    }
    // The normal points from the surface hit towards the projectile.
    const bool ground = contact.normal.y > 0.7f && contact.point.y < 0.5f;
    return ground ? SoundManager::SoundID::HitFloor : SoundManager::SoundID::HitProp;
}

}  // namespace

void Bullet::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, bulletType);
    STAGESTRIKE_FIELD(v, ForceValue);
    STAGESTRIKE_FIELD(v, enemyZoneCollider);
    STAGESTRIKE_FIELD(v, rb);
    STAGESTRIKE_FIELD(v, OneTime);
}

void Bullet::OnFirstRun() {
    rb = Object().GetComponent<RigidBody>();
    StartRoutine(ExpireUnlessStuck());
}

TimedRoutine Bullet::ExpireUnlessStuck() {
    co_await Wait::Seconds(kFlightLifetime);
    if (!stuck) {
        GetWorld().Destroy(&Object());
    }
}

void Bullet::Stick(SceneObject& hitObject) {
    stuck = true;
    if (RigidBody* body = rb.Get()) {
        body->SetKinematic(true);
    }
    if (Collider* own = Object().GetComponent<Collider>()) {
        own->SetEnabled(false);
    }
    Object().SetParent(&hitObject, true);
    GetWorld().Destroy(&Object(), kStuckLifetime);
}

void Bullet::OnContact(const Contact& contact) {
    // A projectile acts on its first contact only: once stuck it has no collider of its own,
    // and further touches reported in the same physics step are the same impact.
    if (OneTime || stuck) {
        return;
    }
    SceneObject* hitObject = contact.otherBody != nullptr       ? &contact.otherBody->Object()
                             : contact.otherCollider != nullptr ? &contact.otherCollider->Object()
                                                                : contact.otherObject;
    if (hitObject == nullptr) {
        return;
    }
    const glm::vec3 forward = Object().Forward();
    Stick(*hitObject);

    AICharacter* enemy = hitObject->Root()->GetComponent<AICharacter>();
    SoundManager::PlayAt(ImpactSound(enemy != nullptr, contact), contact.point);
    if (enemy != nullptr) {
        const GameManager* game = GameManager::Instance.Get();
        if (enemy->Used || game == nullptr ||
            enemy->WhichStageIndexChar != game->ShootableStageIndex) {
            return;
        }
        OneTime = true;
        enemy->Used = true;
        enemy->OpenRagDoll();
        if (VibrationsController* vibrations = VibrationsController::Instance.Get()) {
            vibrations->SetVibration_Heavy();
        }
        EnemyZoneCollider* zone = enemyZoneCollider.Get();
        if (bulletType == BulletType::Shotgun && zone != nullptr) {
            // Copied: felling an enemy runs the stage check, which must not see the list change
            // under it.
            const std::vector<ObjectRef<AICharacter>> inZone = zone->InZoneEnemies;
            for (const ObjectRef<AICharacter>& entry : inZone) {
                AICharacter* zoneEnemy = entry.Get();
                if (zoneEnemy == nullptr) {
                    continue;
                }
                if (!zoneEnemy->Used) {
                    zoneEnemy->Used = true;
                    zoneEnemy->OpenRagDoll();
                }
                for (const ObjectRef<RigidBody>& part : zoneEnemy->rigidbodies) {
                    if (RigidBody* body = part.Get()) {
                        body->AddForce(forward * ForceValue, ForceMode::Impulse);
                    }
                }
            }
        }
        return;
    }
    if (Explation* prop = hitObject->GetComponent<Explation>()) {
        prop->Explasion();
    }
}
