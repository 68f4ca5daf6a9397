#pragma once

#include <vector>

#include "platform/scene/Component.h"

class AICharacter;
class Bullet;

// A trigger volume (a shotgun projectile's spread zone) that gathers the standing enemies of the
// active stage that enter it, each once, in order of entry. Leaving does not remove them.
class EnemyZoneCollider : public Component {
public:
    STAGESTRIKE_COMPONENT(EnemyZoneCollider)

    ObjectRef<Bullet> bullet;
    std::vector<ObjectRef<AICharacter>> InZoneEnemies;

    void Fields(FieldVisitor& v) override;
    void OnTriggerEnter(Collider& other) override;
};
