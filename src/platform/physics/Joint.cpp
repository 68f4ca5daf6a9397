/*
 * Registers a joint with the physics world while it is enabled, and works out where the joint sits
 * in the space of each side. Registration only queues the joint; PhysicsWorld calls Check and
 * TakeFrames when it builds the constraint. The frames measured then are kept through later
 * rebuilds, and the anchor queries read them, until SetConnectedBody discards them.
 */
#include "platform/physics/Joint.h"

#include <cmath>

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/base/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, connectedBody);
    STAGESTRIKE_FIELD(v, anchor);
    STAGESTRIKE_FIELD(v, axis);
    STAGESTRIKE_FIELD(v, enableCollision);
}

RigidBody* Joint::ConnectedBody() const {
    return connectedBody.Get();
}

// Takes the joint out before the body changes and puts it back only if it was in. Clearing
// framesTaken makes the next build measure the rest pose afresh against the new body, and clearing
// reported lets a new problem be logged.
void Joint::SetConnectedBody(RigidBody* body) {
    PhysicsWorld* physics = GetWorld().FindSubsystem<PhysicsWorld>();
    const bool wasRegistered = registered;
    if (physics != nullptr) {
        physics->RemoveJoint(*this);
    }
    connectedBody = body;
    framesTaken = false;
    reported = false;
    if (wasRegistered && physics != nullptr) {
        physics->AddJoint(*this);
    }
}

bool Joint::Check(std::string& problem) const {
    if (!BulletMath::IsFinite(anchor)) {
        problem = "anchor " + PhysicsLog::Vector(anchor) + " is not a position";
        return false;
    }
    const float length = glm::length(axis);
    // An axis with a NaN or infinite part has a non-finite length, and one near zero cannot be
    // normalized in FrameBasis.
    if (!std::isfinite(length) || length < 1e-6f) {
        problem = "axis " + PhysicsLog::Vector(axis) + " is not a direction";
        return false;
    }
    return true;
}

glm::vec3 Joint::SecondaryAxis() const {
    // Any direction square to the axis will do: the one nearest to the object's up.
    const glm::vec3 x = glm::normalize(axis);
    // Up is refused once the axis is within about 26 degrees of it: axis (0, 1, 0) gives (0, 0,
    // 1).
    return std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
}

void Joint::OnEnabled() {
    GetWorld().Subsystem<PhysicsWorld>().AddJoint(*this);
}

void Joint::OnDisabled() {
    if (PhysicsWorld* physics = GetWorld().FindSubsystem<PhysicsWorld>()) {
        physics->RemoveJoint(*this);
    }
}

glm::quat Joint::FrameBasis() const {
    const glm::vec3 x = glm::normalize(axis);
    glm::vec3 z = SecondaryAxis();
    // Removes the part of z that lies along x. For axis (1, 1, 0), up becomes (-0.5, 0.5, 0),
    // which is then scaled to unit length.
    z = z - glm::dot(z, x) * x;
    if (glm::length(z) < 1e-4f) {
        // The secondary axis runs along the axis; pick any square one.
        z = glm::cross(x, std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1));
    }
    z = glm::normalize(z);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

void Joint::TakeFrames(const RigidBody* connected) {
    const SceneObject& own = Object();
    const glm::vec3 worldAnchor = own.TransformPoint(anchor);
    const glm::quat worldBasis = own.Rotation() * FrameBasis();
    const glm::quat ownInverse = glm::inverse(own.Rotation());
    // Only rotation and position are undone, not scale, so the offset is in world-sized units, as
    // WorldAnchor expects when it adds it back.
    ownFramePosition = ownInverse * (worldAnchor - own.Position());
    ownFrameRotation = FrameBasis();
    if (connected != nullptr) {
        const SceneObject& other = connected->Object();
        const glm::quat otherInverse = glm::inverse(other.Rotation());
        connectedFramePosition = otherInverse * (worldAnchor - other.Position());
        connectedFrameRotation = glm::normalize(otherInverse * worldBasis);
    } else {
        connectedFramePosition = worldAnchor;
        connectedFrameRotation = worldBasis;
    }
    framesTaken = true;
}

glm::vec3 Joint::WorldAnchor() const {
    if (!framesTaken) {
        return Object().TransformPoint(anchor);
    }
    const SceneObject& own = Object();
    return own.Position() + own.Rotation() * ownFramePosition;
}

glm::vec3 Joint::ConnectedWorldAnchor() const {
    if (!framesTaken) {
        return Object().TransformPoint(anchor);
    }
    const RigidBody* other = builtConnected != nullptr ? builtConnected : connectedBody.Get();
    if (other == nullptr) {
        // With no connected body the frame was taken in world space, so it needs no transform.
        return connectedFramePosition;
    }
    const SceneObject& object = other->Object();
    return object.Position() + object.Rotation() * connectedFramePosition;
}
