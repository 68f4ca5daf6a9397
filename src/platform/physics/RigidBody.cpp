/*
 * Component side of a simulated body: it keeps the settings and passes work on to the Bullet body
 * that PhysicsWorld owns. Enabling and disabling enter and leave that world, and slot tells
 * whether the body is in it. Most setters check their value, store it and then report through
 * Changed, while motion calls reach the Bullet body through Live. Settings can therefore be
 * changed outside the world, whereas velocities and forces given there are dropped.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using BulletMath::ToBt;
using BulletMath::ToGlm;

// Only the settings are visited; slot is left out because it is an index that means something only
// while the body is in a world.
void RigidBody::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, mass);
    STAGESTRIKE_FIELD(v, drag);
    STAGESTRIKE_FIELD(v, angularDrag);
    STAGESTRIKE_FIELD(v, useGravity);
    STAGESTRIKE_FIELD(v, isKinematic);
    STAGESTRIKE_FIELD(v, collisionDetectionMode);
    STAGESTRIKE_FIELD(v, timeToSleep);
}

void RigidBody::OnEnabled() {
    GetWorld().Subsystem<PhysicsWorld>().AddBody(*this);
}

void RigidBody::OnDisabled() {
    // With no physics world left there is nothing to leave, so a null result is simply skipped.
    if (PhysicsWorld* physics = GetWorld().FindSubsystem<PhysicsWorld>()) {
        physics->RemoveBody(*this);
    }
}

// With built true the call goes through BuiltBody, so pending collider changes are worked in
// before mass matters; with false the record's body is returned as it stands. Either way the
// result may be null and stays owned by the record, so callers test it and use it at once.
btRigidBody* RigidBody::Live(bool built) const {
    if (slot < 0) {
        return nullptr;
    }
    PhysicsWorld* physics = GetWorld().FindSubsystem<PhysicsWorld>();
    if (physics == nullptr) {
        return nullptr;
    }
    if (built) {
        return physics->BuiltBody(*this);
    }
    PhysicsWorld::BodyRecord* record = physics->RecordOf(*this);
    return record != nullptr ? record->body.get() : nullptr;
}

// PropertiesChanged is handed the component and not the new value, so a setter must store its
// field before calling this.
void RigidBody::Changed(bool kinematicChanged) {
    if (PhysicsWorld* physics = GetWorld().FindSubsystem<PhysicsWorld>()) {
        physics->PropertiesChanged(*this, kinematicChanged);
    }
}

void RigidBody::SetMass(float kilograms) {
    // The finite test is needed beside the comparison, since NaN <= 0 is false and would pass.
    // Zero is refused too: Bullet takes a mass of 0 to mean a static body.
    if (!std::isfinite(kilograms) || kilograms <= 0.0f) {
        Log::Error(PhysicsLog::Where(*this) + " mass " + PhysicsLog::Number(kilograms) +
                   " must be more than 0; kept " + PhysicsLog::Number(mass));
        return;
    }
    mass = kilograms;
    Changed(false);
}

void RigidBody::SetDrag(float perSecond) {
    if (!std::isfinite(perSecond) || perSecond < 0.0f) {
        Log::Error(PhysicsLog::Where(*this) + " drag " + PhysicsLog::Number(perSecond) +
                   " must be 0 or more; kept " + PhysicsLog::Number(drag));
        return;
    }
    drag = perSecond;
    Changed(false);
}

void RigidBody::SetAngularDrag(float perSecond) {
    if (!std::isfinite(perSecond) || perSecond < 0.0f) {
        Log::Error(PhysicsLog::Where(*this) + " angularDrag " + PhysicsLog::Number(perSecond) +
                   " must be 0 or more; kept " + PhysicsLog::Number(angularDrag));
        return;
    }
    angularDrag = perSecond;
    Changed(false);
}

void RigidBody::SetTimeToSleep(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Error(PhysicsLog::Where(*this) + " timeToSleep " + PhysicsLog::Number(seconds) +
                   " must be 0 or more; kept " + PhysicsLog::Number(timeToSleep));
        return;
    }
    // Only stored: unlike the other setters, this one does not call Changed.
    timeToSleep = seconds;
}

void RigidBody::SetUseGravity(bool use) {
    if (use != useGravity) {
        useGravity = use;
        Changed(false);
    }
}

void RigidBody::SetKinematic(bool kinematic) {
    // Setting the same value again does nothing, so only a real switch is reported as a kinematic
    // change.
    if (kinematic != isKinematic) {
        isKinematic = kinematic;
        Changed(true);
    }
}

void RigidBody::SetCollisionDetectionMode(CollisionDetection mode) {
    if (mode != collisionDetectionMode) {
        collisionDetectionMode = mode;
        Changed(false);
    }
}

glm::vec3 RigidBody::Velocity() const {
    // Reading does not force a build; a body out of the world reports zero.
    const btRigidBody* body = Live(false);
    return body != nullptr ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetVelocity(const glm::vec3& metresPerSecond) {
    if (!BulletMath::IsFinite(metresPerSecond)) {
        Log::Error(PhysicsLog::Where(*this) + " velocity " + PhysicsLog::Vector(metresPerSecond) +
                   " is not a vector; ignored");
        return;
    }
    btRigidBody* body = Live(true);
    // A kinematic body gets its motion from its object, so a velocity set on it is ignored without
    // an error line.
    if (body != nullptr && !isKinematic) {
        body->setLinearVelocity(ToBt(metresPerSecond));
        // Bullet does not move a sleeping body, so without this the new velocity would have no
        // effect until something else woke it.
        body->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    const btRigidBody* body = Live(false);
    return body != nullptr ? ToGlm(body->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    if (!BulletMath::IsFinite(radiansPerSecond)) {
        Log::Error(PhysicsLog::Where(*this) + " angular velocity " +
                   PhysicsLog::Vector(radiansPerSecond) + " is not a vector; ignored");
        return;
    }
    btRigidBody* body = Live(true);
    if (body != nullptr && !isKinematic) {
        body->setAngularVelocity(ToBt(radiansPerSecond));
        body->activate(true);
    }
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!BulletMath::IsFinite(force)) {
        Log::Error(PhysicsLog::Where(*this) + " force " + PhysicsLog::Vector(force) +
                   " is not a vector; ignored");
        return;
    }
    btRigidBody* body = Live(true);
    if (body == nullptr || isKinematic) {
        return;
    }
    // Bullet adds forces up until the end of the next step and impulses at once, divided by the
    // mass; the mass-free modes multiply it back in.
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // For a mass of 2 and an acceleration of 3, Bullet is given a force of 6 and divides
            // it by 2, giving 3 again. This holds only while the Bullet body carries the same mass
            // as the field.
            body->applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body->applyCentralImpulse(ToBt(force * mass));
            break;
        default:
            Log::Error(PhysicsLog::Where(*this) + " force mode " +
                       std::to_string(static_cast<int>(mode)) +
                       " is not one of Force, "
                       "Acceleration, Impulse, VelocityChange; ignored");
            return;
    }
    // Reached only after a known mode was applied; an unknown one returns above and leaves a
    // sleeping body asleep.
    body->activate(true);
}

void RigidBody::AddExplosionForce(float force, const glm::vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !BulletMath::IsFinite(centre) || !std::isfinite(radius) ||
        radius < 0.0f || !std::isfinite(upwardsModifier)) {
        Log::Error(PhysicsLog::Where(*this) + " explosion of force " + PhysicsLog::Number(force) +
                   " at " + PhysicsLog::Vector(centre) + " with radius " +
                   PhysicsLog::Number(radius) + " and upwards modifier " +
                   PhysicsLog::Number(upwardsModifier) +
                   " needs numbers and a radius of 0 or more; ignored");
        return;
    }
    // Checked before the centre of mass is used, as CenterOfMass gives a zero offset for a body
    // out of the world.
    if (Live(true) == nullptr || isKinematic) {
        return;
    }
    const glm::vec3 target = WorldCenterOfMass();
    float strength = force;
    // Radius 0 skips the falloff and with it a division by zero. Otherwise force 100 and radius 10
    // at distance 4 give 100 * (1 - 0.4) = 60.
    if (radius > 0.0f) {
        const float distance = glm::length(target - centre);
        if (distance >= radius) {
            return;
        }
        strength *= 1.0f - distance / radius;
    }
    // Lowering the centre tilts the push upwards, for the direction only.
    const glm::vec3 away = target - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    // With the centre at the origin, the target at (3, 0, 0) and a modifier of 4, away is (3, 4,
    // 0) and the direction (0.6, 0.8, 0), while the falloff still uses the distance 3.
    const float length = glm::length(away);
    // When the lowered centre and the target practically coincide there is no direction to
    // normalise, so the push goes straight up.
    const glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(direction * strength, mode);
}

glm::vec3 RigidBody::CenterOfMass() const {
    if (slot < 0) {
        return glm::vec3(0.0f);
    }
    PhysicsWorld* physics = GetWorld().FindSubsystem<PhysicsWorld>();
    // Live(true) comes first so that the principal frame read below reflects the current
    // colliders, and its null test covers the record lookup as well.
    if (physics == nullptr || Live(true) == nullptr) {
        return glm::vec3(0.0f);
    }
    return ToGlm(physics->RecordOf(*this)->principal.getOrigin());
}

glm::vec3 RigidBody::WorldCenterOfMass() const {
    // From the object's pose rather than Bullet's, which game code may have moved since the
    // last step.
    const SceneObject& object = Object();
    // The object's scale is not applied, because CenterOfMass is already in unscaled metres. Out
    // of the world the offset is zero and this is the object's position.
    return object.Position() + object.Rotation() * CenterOfMass();
}

bool RigidBody::IsSleeping() const {
    const btRigidBody* body = Live(false);
    // Bullet's state for a body that is merely ready to sleep does not count, and a body out of
    // the world is not asleep.
    return body != nullptr && body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    // Waking does not depend on mass, so no build is asked for.
    if (btRigidBody* body = Live(false)) {
        body->activate(true);
    }
}
