/*
 * Keeps a list of the enemies that entered the volume, letting in those not yet Used whose stage
 * is the shootable one at that moment.
 */
#include "gameplay/EnemyZoneCollider.h"

#include <algorithm>

#include "gameplay/AICharacter.h"
#include "gameplay/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/resources/Fields.h"
#include "weapons/Bullet.h"

void EnemyZoneCollider::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, bullet);
    STAGESTRIKE_FIELD(v, InZoneEnemies);
}

void EnemyZoneCollider::OnTriggerEnter(Collider& other) {
    AICharacter* enemy = other.Object().Root()->GetComponent<AICharacter>();
    const GameManager* game = GameManager::Instance.Get();
    if (enemy == nullptr || enemy->Used || game == nullptr ||
        enemy->WhichStageIndexChar != game->ShootableStageIndex) {
        return;
    }
    // One enemy can enter through several colliders that share its root, so the list is searched
    // before adding.
    const bool listed =
        std::any_of(InZoneEnemies.begin(), InZoneEnemies.end(),
                    [enemy](const ObjectRef<AICharacter>& entry) { return entry.Get() == enemy; });
    if (!listed) {
        InZoneEnemies.push_back(enemy);
    }
}
