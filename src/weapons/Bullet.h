#pragma once

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

class EnemyZoneCollider;
class RigidBody;

// A projectile. On its first contact it sticks into what it hit and, by what that is, fells an
// enemy of the active stage (a shotgun projectile also fells and pushes every enemy in its spread
// zone) or sets off an explosive prop. It is removed a few seconds after sticking, or after a
// longer flight that never touched anything.
class Bullet : public Component {
public:
    STAGESTRIKE_COMPONENT(Bullet)

    enum class BulletType { None, Normal, Shotgun };

    // Seconds a stuck projectile stays before it is removed.
    static constexpr float kStuckLifetime = 5.0f;
    // Seconds a projectile may fly without touching anything before it is removed.
    static constexpr float kFlightLifetime = 10.0f;

    BulletType bulletType = BulletType::None;
    float ForceValue = 0.0f;  // impulse on each body of each zone enemy, newton seconds
    ObjectRef<EnemyZoneCollider> enemyZoneCollider;
    ObjectRef<RigidBody> rb;
    bool OneTime = false;  // it has felled an enemy; later contacts are ignored

    void Fields(FieldVisitor& v) override;
    void OnContact(const Contact& contact) override;

    bool IsStuck() const { return stuck; }

protected:
    void OnFirstRun() override;

private:
    TimedRoutine ExpireUnlessStuck();
    void Stick(SceneObject& hitObject);

    bool stuck = false;
};

STAGESTRIKE_ENUM_NAMES(Bullet::BulletType, "None", "Normal", "Shotgun");
