/*
 * Keeps a collider's place in the physics world in step with its settings. Enabling adds it to
 * PhysicsWorld, disabling removes it, and an accepted change of a setting goes through
 * ShapeChanged, which does both in turn.
 */
#include "platform/physics/Collider.h"

#include <atomic>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/base/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace {
// ContactTracker identifies a pair by its two serials, so they must differ; the atomic count
// ensures this even when colliders are made on several threads.
std::atomic<uint32_t> nextSerial{1};
}  // namespace

Collider::Collider() : serial(nextSerial++) {}

// Defined here because destroying the shape needs the full btCollisionShape type, which the header
// only declares.
Collider::~Collider() = default;

void Collider::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, isTrigger);
    STAGESTRIKE_FIELD(v, center);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger != isTrigger) {
        isTrigger = trigger;
        ShapeChanged();
    }
}

void Collider::SetCenter(const glm::vec3& local) {
    if (!BulletMath::IsFinite(local)) {
        Log::Error(PhysicsLog::Where(*this) + " center " + PhysicsLog::Vector(local) +
                   " is not a position; kept " + PhysicsLog::Vector(center));
        return;
    }
    center = local;
    ShapeChanged();
}

glm::vec3 Collider::WorldCenter() const {
    return Object().TransformPoint(center);
}

bool Collider::ContainsPoint(const glm::vec3& worldPoint) const {
    if (!inWorld) {
        return false;
    }
    const SceneObject& object = Object();
    // Undoes position and rotation but not scale, so the test gets builtScale, the one the shape
    // was made with.
    const glm::vec3 local = glm::inverse(object.Rotation()) * (worldPoint - WorldCenter());
    return ContainsLocalPoint(local, builtScale);
}

void Collider::OnEnabled() {
    GetWorld().Subsystem<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisabled() {
    // With no PhysicsWorld there is nothing to leave, so none is asked for.
    if (PhysicsWorld* physics = GetWorld().FindSubsystem<PhysicsWorld>()) {
        physics->RemoveCollider(*this);
    }
}

void Collider::ShapeChanged() {
    // A collider outside the world needs no rebuild: its shape is built when it enters.
    if (!inWorld && !pending) {
        return;
    }
    PhysicsWorld& physics = GetWorld().Subsystem<PhysicsWorld>();
    physics.RemoveCollider(*this);
    physics.AddCollider(*this);
}
