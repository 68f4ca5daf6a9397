// PhysicsWorld: carrying poses between the scene and Bullet around each step.

#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/BoundsKeepingWorld.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

using BulletMath::ToBt;
using BulletMath::ToGlm;

namespace {

// Whether game code moved an object since physics last read or wrote it. A pose written back
// reads back a few units in the last place different through its parents' transforms, which
// is no move.
bool SamePose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& knownPosition,
              const glm::quat& knownRotation) {
    const glm::vec3 offset = position - knownPosition;
    const float scale = 1.0f + glm::dot(knownPosition, knownPosition);
    if (glm::dot(offset, offset) > 1e-10f * scale) {
        return false;
    }
    // 1 - |cos(angle / 2)| below 1e-6: turned by less than a fifth of a degree.
    return std::abs(glm::dot(rotation, knownRotation)) > 1.0f - 1e-6f;
}

}  // namespace

glm::quat PhysicsWorld::WorldRotation(const BodyRecord& record) const {
    // A body under another body: its parent's rotation was worked out just before, in list
    // order, which spares climbing the hierarchy for each part of a ragdoll.
    if (record.parentSlot >= 0 && !orderDirty) {
        return glm::normalize(bodies[record.parentSlot].worldRotation *
                              record.object->LocalRotation());
    }
    return record.object->Rotation();
}

void PhysicsWorld::WritePose(const BodyRecord& record, const glm::vec3& position,
                             const glm::quat& rotation) {
    SceneObject& object = *record.object;
    SceneObject* parent = object.Parent();
    if (parent == nullptr) {
        object.SetPositionAndRotation(position, rotation);
        return;
    }
    // Under an unscaled parent the local pose follows from the parent's pose directly, without
    // inverting its matrix.
    const glm::mat4& parentMatrix = parent->LocalToWorld();
    const float unit = 1e-5f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(glm::dot(glm::vec3(parentMatrix[axis]), glm::vec3(parentMatrix[axis])) -
                     1.0f) > unit) {
            object.SetPositionAndRotation(position, rotation);
            return;
        }
    }
    const glm::quat parentRotation = record.parentSlot >= 0 && !orderDirty
                                         ? bodies[record.parentSlot].worldRotation
                                         : parent->Rotation();
    const glm::quat toLocal = glm::conjugate(parentRotation);
    object.SetLocalPosition(toLocal * (position - glm::vec3(parentMatrix[3])));
    object.SetLocalRotation(toLocal * rotation);
}

void PhysicsWorld::SyncFromScene(bool forQuery) {
    for (BodyRecord& record : bodies) {
        SceneObject& object = *record.object;
        if (object.Parent() != record.parent) {
            record.parent = object.Parent();
            int depth = 0;
            for (const SceneObject* p = record.parent; p != nullptr; p = p->Parent()) {
                ++depth;
            }
            record.depth = depth;
            orderDirty = true;
        }
        if (record.inBullet && record.takenSerial == object.PoseSerial() && !orderDirty) {
            continue;  // neither it nor anything above it moved since it was last taken
        }
        const glm::quat rotation = WorldRotation(record);
        record.worldRotation = rotation;
        record.takenSerial = kNotTaken;
        if (!record.inBullet) {
            continue;
        }
        if (object.Layer() != record.layer) {
            record.layer = object.Layer();
            RemoveFromBullet(record);
            AddToBullet(record);
        }
        const glm::vec3 position = object.Position();
        if (!BulletMath::IsFinite(position) || !BulletMath::IsFinite(rotation)) {
            if (!record.poseError) {
                Log::Error(PhysicsLog::Where(*record.component) +
                           " was moved to a position that is not a number; the body stays where "
                           "it was");
                record.poseError = true;
            }
            continue;
        }
        record.poseError = false;
        record.takenSerial = object.PoseSerial();
        if (SamePose(position, rotation, record.position, record.rotation)) {
            continue;
        }
        btRigidBody& body = *record.body;
        record.position = position;
        record.rotation = rotation;
        const btTransform target = ToBt(position, rotation) * record.principal;
        if (record.component->isKinematic) {
            // Bullet works the kinematic body's velocity out from where it was last step.
            body.setWorldTransform(target);
            if (forQuery) {
                dynamics->TakeBounds(body);
            }
            continue;
        }
        // A dynamic body that game code moved is teleported, keeping its velocity.
        body.setCenterOfMassTransform(target);
        body.activate(true);
        if (forQuery) {
            dynamics->updateSingleAabb(&body);
        }
    }

    for (ColliderRecord& record : standalone) {
        Collider& collider = *record.component;
        SceneObject& object = collider.Object();
        if (record.takenSerial == object.PoseSerial()) {
            continue;
        }
        record.takenSerial = kNotTaken;
        if (object.Layer() != record.layer) {
            record.layer = object.Layer();
            dynamics->removeCollisionObject(record.object.get());
            dynamics->addCollisionObject(record.object.get(), FilterGroup(record.layer),
                                         FilterMask(record.layer));
        }
        const glm::vec3 position = collider.WorldCenter();
        const glm::quat rotation = object.Rotation();
        if (!BulletMath::IsFinite(position) || !BulletMath::IsFinite(rotation)) {
            if (!record.poseError) {
                Log::Error(PhysicsLog::Where(collider) +
                           " was moved to a position that is not a number; it stays where it was");
                record.poseError = true;
            }
            continue;
        }
        record.poseError = false;
        record.takenSerial = object.PoseSerial();
        if (SamePose(position, rotation, record.position, record.rotation)) {
            continue;
        }
        record.position = position;
        record.rotation = rotation;
        btCollisionObject& moved = *record.object;
        moved.setWorldTransform(ToBt(position, rotation));
        // Static objects are not refreshed by the step; moving ones are, but a query comes first.
        if (moved.isKinematicObject()) {
            dynamics->TakeBounds(moved);
        } else {
            dynamics->updateSingleAabb(&moved);
        }
    }
}

void PhysicsWorld::WriteBack() {
    // Parents come before their children in the list, so a child's world pose is set after its
    // parent's has moved it.
    for (BodyRecord& record : bodies) {
        btRigidBody& body = *record.body;
        // Kinematic and sleeping bodies stay; one under a body that moved moves with it.
        if (!record.inBullet || record.component->isKinematic ||
            (!body.isActive() && !record.nested)) {
            if (record.parentSlot >= 0 && !orderDirty) {
                record.worldRotation = WorldRotation(record);
            }
            continue;
        }
        const btTransform pose = body.getWorldTransform() * record.principalInverse;
        const glm::vec3 position = ToGlm(pose.getOrigin());
        const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()));
        if (!BulletMath::IsFinite(position) || !BulletMath::IsFinite(rotation)) {
            Log::Error(PhysicsLog::Where(*record.component) +
                       " left the simulation (its pose stopped being a number); it is put back at "
                       "rest where it last was");
            body.setCenterOfMassTransform(ToBt(record.position, record.rotation) *
                                          record.principal);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.clearForces();
            continue;
        }
        WritePose(record, position, rotation);
        record.position = position;
        record.rotation = rotation;
        record.worldRotation = rotation;
    }
}
