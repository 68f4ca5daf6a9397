#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

class btRigidBody;

// How AddForce changes a body's motion. A force and an acceleration act over the next fixed
// step; an impulse and a velocity change act at once.
enum class ForceMode {
    Force,          // newtons: velocity changes by force / mass x step
    Acceleration,   // metres per second squared, whatever the mass
    Impulse,        // newton seconds: velocity changes by impulse / mass
    VelocityChange  // metres per second, whatever the mass
};
STAGESTRIKE_ENUM_NAMES(ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");

// Discrete suits most bodies. Continuous sweeps a small fast body (a projectile) along its path
// each step, so that it cannot jump through a thin wall between two steps.
enum class CollisionDetection { Discrete, Continuous };
STAGESTRIKE_ENUM_NAMES(CollisionDetection, "Discrete", "Continuous");

// A body moved by physics. Its shape is made of the colliders on its object and on descendants
// that have no rigid body of their own, placed as they were when the body entered the world or
// a collider last came or went. A dynamic body drives its object's transform; a kinematic one
// follows its object's transform (animation or game code moves it) and pushes dynamic bodies
// out of its way. A dynamic body that game code moves is teleported there. All of a body's
// colliders collide and are queried on the layer of the body's object.
class RigidBody final : public Component {
public:
    STAGESTRIKE_COMPONENT(RigidBody)

    void Fields(FieldVisitor& v) override;

    float Mass() const { return mass; }
    // Kilograms, more than 0; anything else is an error line and the mass is kept.
    void SetMass(float kilograms);
    float Drag() const { return drag; }
    // The share of its speed a body loses per second through the air (0 for none).
    void SetDrag(float perSecond);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float perSecond);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic; }
    // May be switched at any time. A body that becomes dynamic starts from rest where its object
    // stands; one that becomes kinematic stays where it is until its object moves.
    void SetKinematic(bool kinematic);
    CollisionDetection CollisionDetectionMode() const { return collisionDetectionMode; }
    void SetCollisionDetectionMode(CollisionDetection mode);

    // Metres per second, world space. A kinematic body reports the speed it was moved at.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& metresPerSecond);
    // Radians per second about each world axis.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    // Applied at the centre of mass, so it does not spin the body. Kinematic bodies and bodies
    // out of the world ignore it; non-finite values are an error line and ignored.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // An explosion push: along the line from the centre (lowered by upwardsModifier metres, for
    // the direction only) to the centre of mass, with a strength that falls linearly from force
    // at the centre to nothing at the radius and beyond. A radius of 0 pushes with the full
    // force at any distance.
    void AddExplosionForce(float force, const glm::vec3& centre, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Where the body's mass is centred: the middle of its colliders, weighted by their volume.
    glm::vec3 CenterOfMass() const;  // in the object's local space, unscaled metres
    glm::vec3 WorldCenterOfMass() const;

    bool IsSleeping() const;
    void WakeUp();
    float TimeToSleep() const { return timeToSleep; }
    // Seconds a body lies still before it sleeps, until something moves it; 0 keeps the
    // physics world's usual two seconds, and a longer time is no different from that. Loose
    // pieces that come to rest for good (felled bodies, debris) cost nothing once asleep.
    void SetTimeToSleep(float seconds);

    // True while the body takes part in the simulation (its object is active, it is enabled).
    bool IsInWorld() const { return slot >= 0; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;

    // The Bullet body while in the world; built first when asked, so that its mass is current.
    btRigidBody* Live(bool built) const;
    void Changed(bool kinematicChanged);

    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // per second
    float angularDrag = 0.05f;  // per second
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetection collisionDetectionMode = CollisionDetection::Discrete;
    float timeToSleep = 0.0f;  // seconds; 0 for the world's usual time

    int slot = -1;  // index into the physics world's dense list of bodies, -1 when out of it
};
