// PhysicsWorld: turning what the components changed into Bullet objects, once per step or query.

#include <algorithm>
#include <cmath>
#include <numbers>

#include <btBulletDynamicsCommon.h>

#include "platform/base/Log.h"
#include "platform/physics/BoundsKeepingWorld.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

using BulletMath::ToBt;

namespace {

// Cubic metres; it shares a body's mass out among its colliders.
float Volume(const btCollisionShape& shape) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            // Half extents on three axes, so the full box is 2 * 2 * 2 = 8 times their product.
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return 8.0f * half.x() * half.y() * half.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            return 4.0f / 3.0f * pi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const float r = capsule.getRadius();
            // A cylinder of twice the half height plus two half balls. Radius 0.5 and half height
            // 0.5 give about 0.785 + 0.524 = 1.309.
            return pi * r * r * 2.0f * capsule.getHalfHeight() + 4.0f / 3.0f * pi * r * r * r;
        }
        // Any other shape weighs in as one cubic metre, whatever its size.
        default:
            return 1.0f;
    }
}

}  // namespace

// The order matters. Attaching colliders marks bodies for building and looks them up by their
// present slots, so it comes before the sort renumbers them. Building a body sets jointsDirty, and
// joints need both the finished centres of mass and the final slots, so they come last.
void PhysicsWorld::Flush() {
    if (pendingColliders.empty() && !anyBodyNeedsBuild && !orderDirty && !filtersDirty &&
        !jointsDirty) {
        return;
    }
    AttachPending();
    if (anyBodyNeedsBuild) {
        anyBodyNeedsBuild = false;
        for (BodyRecord& record : bodies) {
            if (record.needsBuild) {
                BuildBody(record);
            }
        }
    }
    if (orderDirty) {
        SortBodies();
    }
    if (filtersDirty) {
        RefreshFilters();
    }
    if (jointsDirty) {
        BuildJoints();
    }
}

// Walks from the collider's own object towards the root and takes the nearest body. A body whose
// slot is negative is not in the world and is passed over, so a collider may belong to one further
// up.
RigidBody* PhysicsWorld::FindBodyFor(const Collider& collider) const {
    for (const SceneObject* object = &collider.Object(); object != nullptr;
         object = object->Parent()) {
        if (RigidBody* body = object->GetComponent<RigidBody>();
            body != nullptr && body->slot >= 0) {
            return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::AttachPending() {
    std::vector<Collider*> batch;
    // Swapping empties the member list before the loop, so a collider queued meanwhile waits for
    // the next flush instead of disturbing this iteration.
    batch.swap(pendingColliders);
    for (Collider* collider : batch) {
        collider->pending = false;
        if (collider->inWorld) {
            continue;
        }
        const glm::vec3 lossy = collider->Object().LossyScale();
        // Mirrored objects have negative scale, but a shape needs positive sizes: -2 becomes 2.
        const glm::vec3 scale(std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z));
        std::string problem;
        std::unique_ptr<btCollisionShape> shape;
        if (!BulletMath::IsFinite(collider->center)) {
            problem = "center " + PhysicsLog::Vector(collider->center) + " is not a position";
        } else {
            shape = collider->MakeShape(scale, problem);
        }
        if (!shape) {
            Log::Error(PhysicsLog::Where(*collider) + " " + problem +
                       "; it is left out of the physics");
            // Its pending mark is already cleared, so it is not tried again, or reported again,
            // until something queues it anew.
            continue;
        }
        collider->shape = std::move(shape);
        collider->builtScale = scale;
        collider->inWorld = true;
        RigidBody* body = FindBodyFor(*collider);
        collider->attachedBody = body;
        if (body != nullptr && !collider->isTrigger) {
            BodyRecord& record = bodies[body->slot];
            // The index is the collider's place in the record's list. BuildBody adds compound
            // children in that same order, so it is also the child's number there.
            collider->childIndex = static_cast<int>(record.colliders.size());
            record.colliders.push_back(collider);
            record.needsBuild = true;
            anyBodyNeedsBuild = true;
            continue;
        }
        // Static, or a trigger: an object of its own in Bullet. A trigger on a body follows it.
        ColliderRecord record;
        record.component = collider;
        record.object = std::make_unique<btCollisionObject>();
        btCollisionObject& object = *record.object;
        object.setCollisionShape(collider->shape.get());
        object.setUserPointer(collider);
        object.setUserIndex(kColliderTag);
        int flags = body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                    : btCollisionObject::CF_STATIC_OBJECT;
        if (collider->isTrigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        object.setCollisionFlags(flags);
        // A sleeping static object meets only moving ones, as a static one should.
        object.forceActivationState(body != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        record.position = collider->WorldCenter();
        record.rotation = collider->Object().Rotation();
        // A pose with a NaN is never handed to Bullet; poseError records it instead.
        if (BulletMath::IsFinite(record.position) && BulletMath::IsFinite(record.rotation)) {
            object.setWorldTransform(ToBt(record.position, record.rotation));
        } else {
            record.poseError = true;
        }
        record.layer = collider->Object().Layer();
        // Bullet computes the bounds and stores the filter as the object is added, so shape, flags
        // and transform must be set before this.
        dynamics->addCollisionObject(&object, FilterGroup(record.layer), FilterMask(record.layer));
        // Taken before the push, so it is the index the record is about to get. Moving the record
        // leaves the Bullet object where it is on the heap, so the pointer Bullet holds stays
        // good.
        collider->slot = static_cast<int>(standalone.size());
        standalone.push_back(std::move(record));
    }
}

// Rebuilds the body's shape, centre of mass and inertia from its list of colliders. The body is
// taken out first and added back at the end, so Bullet does not simulate it half changed.
void PhysicsWorld::BuildBody(BodyRecord& record) {
    TakeOut(record);
    record.needsBuild = false;
    SceneObject& object = *record.object;
    glm::vec3 position = object.Position();
    glm::quat rotation = object.Rotation();
    if (!BulletMath::IsFinite(position) || !BulletMath::IsFinite(rotation)) {
        Log::Error(PhysicsLog::Where(*record.component) +
                   " enters the physics at a position that is not a number; placed at " +
                   (BulletMath::IsFinite(record.position) ? "its last good one" : "the origin"));
        // One bad value replaces both position and rotation, each by the record's last value if
        // finite, else by the origin or no rotation.
        position = BulletMath::IsFinite(record.position) ? record.position : glm::vec3(0.0f);
        rotation = BulletMath::IsFinite(record.rotation) ? record.rotation : glm::quat(1, 0, 0, 0);
    }
    const btTransform pose = ToBt(position, rotation);
    const btTransform poseInverse = pose.inverse();

    btCollisionShape* shape = emptyShape.get();
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(1.0f, 1.0f, 1.0f);  // a body without colliders turns like a unit ball
    record.compound.reset();
    const std::vector<Collider*>& colliders = record.colliders;
    // A lone collider on a child object takes the compound path instead, since it may be turned
    // against the body.
    if (colliders.size() == 1 && &colliders.front()->Object() == &object) {
        // The common case (a projectile, a debris box, a bone): the shape itself, centred on
        // the body's centre of mass.
        Collider& collider = *colliders.front();
        shape = collider.shape.get();
        // The shape shares the object's rotation, so only an offset is needed: with unit scale, a
        // center of (0, 0.5, 0) puts the centre of mass there.
        principal.setOrigin((poseInverse * ToBt(collider.WorldCenter())));
        shape->calculateLocalInertia(1.0f, inertia);
    } else if (!colliders.empty()) {
        // False leaves out the tree Bullet would otherwise keep over the children.
        record.compound =
            std::make_unique<btCompoundShape>(false, static_cast<int>(colliders.size()));
        std::vector<float> masses;
        masses.reserve(colliders.size());
        float total = 0.0f;
        for (Collider* collider : colliders) {
            const btTransform local =
                poseInverse * ToBt(collider->WorldCenter(), collider->Object().Rotation());
            record.compound->addChildShape(local, collider->shape.get());
            masses.push_back(Volume(*collider->shape));
            total += masses.back();
        }
        for (float& share : masses) {
            // Volumes of 1 and 3 become shares of 0.25 and 0.75. If all volumes are zero the
            // shares are equal, which avoids dividing by zero.
            share = total > 0.0f ? share / total : 1.0f / static_cast<float>(masses.size());
        }
        // Masses that add up to one give the inertia of a kilogram.
        record.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Bullet treats a body's origin as its centre of mass and its axes as the inertia axes, so
        // the children are moved to fit. Two equal cubes at x = 0 and x = 2 have their centre at 1
        // and end up at -1 and 1.
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < record.compound->getNumChildShapes(); ++i) {
            record.compound->updateChildTransform(
                i, toPrincipal * record.compound->getChildTransform(i), false);
        }
        // The loop passed false to put off the bounds, so they are computed once here; the getAabb
        // call below reads them.
        record.compound->recalculateLocalAabb();
        shape = record.compound.get();
    }
    record.principal = principal;
    record.principalInverse = principal.inverse();
    record.inertiaPerKilogram = inertia;
    record.position = position;
    record.rotation = rotation;
    record.worldRotation = rotation;
    record.body->setCollisionShape(shape);
    // Bullet's transform is that of the centre of mass, not of the object. Multiplying it by
    // principalInverse on the right gives the object's pose back.
    record.body->setCenterOfMassTransform(pose * principal);

    record.ccdRadius = 0.0f;
    if (!colliders.empty()) {
        btVector3 low;
        btVector3 high;
        shape->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 half = (high - low) * 0.5f;
        // Based on the thinnest side: a box 0.2 by 1 by 1 has a smallest half extent of 0.1 and
        // gets 0.09. A body without colliders keeps zero.
        record.ccdRadius = 0.9f * std::min({half.x(), half.y(), half.z()});
    }
    AddToBullet(record);
    // Joints that were waiting for this body can be built later in the same flush.
    jointsDirty = true;
}

// Puts bodies nearer the root first, so a parent comes before its children, and keeps the existing
// order among equals.
void PhysicsWorld::SortBodies() {
    orderDirty = false;
    const auto shallower = [](const BodyRecord& a, const BodyRecord& b) {
        return a.depth < b.depth;
    };
    // Most changes (a body added at the end, one taken out) leave the list in order; a stable
    // sort would then only move every record through a buffer and back.
    if (!std::is_sorted(bodies.begin(), bodies.end(), shallower)) {
        std::stable_sort(bodies.begin(), bodies.end(), shallower);
    }
    // All slots are renumbered before the next loop, because that loop copies the slots of
    // parents.
    for (size_t i = 0; i < bodies.size(); ++i) {
        bodies[i].component->slot = static_cast<int>(i);
    }
    for (BodyRecord& record : bodies) {
        const SceneObject* parent = record.object->Parent();
        const RigidBody* parentBody =
            parent != nullptr ? parent->GetComponent<RigidBody>() : nullptr;
        // Looks at the direct parent only, while nested looks at every ancestor. With a plain
        // object between two bodies, the lower one has parentSlot -1 but is nested.
        record.parentSlot = parentBody != nullptr ? parentBody->slot : -1;
        record.nested = false;
        for (const SceneObject* parent = record.object->Parent(); parent != nullptr;
             parent = parent->Parent()) {
            const RigidBody* above = parent->GetComponent<RigidBody>();
            if (above != nullptr && above->slot >= 0) {
                record.nested = true;
                break;
            }
        }
    }
}

// Bullet keeps the group and mask given when an object is added, so each one is removed and added
// again to pick up new ones. Bodies not in Bullet are skipped, as they get theirs on entry.
void PhysicsWorld::RefreshFilters() {
    filtersDirty = false;
    for (BodyRecord& record : bodies) {
        if (record.inBullet) {
            RemoveFromBullet(record);
            AddToBullet(record);
        }
    }
    for (ColliderRecord& record : standalone) {
        dynamics->removeCollisionObject(record.object.get());
        dynamics->addCollisionObject(record.object.get(), FilterGroup(record.layer),
                                     FilterMask(record.layer));
    }
}

// Goes over all registered joints and builds those without a constraint. A faulty joint is
// reported once and skipped; one that waits for a body is skipped silently, and BuildBody sets
// jointsDirty again when a body enters.
void PhysicsWorld::BuildJoints() {
    jointsDirty = false;
    for (Joint* joint : joints) {
        if (joint->constraint) {
            continue;
        }
        RigidBody* own = joint->Object().GetComponent<RigidBody>();
        RigidBody* other = joint->connectedBody.Get();
        std::string problem;
        if (own == nullptr) {
            problem = "needs a RigidBody on its own object";
        } else if (other == own) {
            problem = "connects its body to itself";
        } else {
            joint->Check(problem);  // leaves it empty when the fields are sound
        }
        if (!problem.empty()) {
            if (!joint->reported) {
                Log::Error(PhysicsLog::Where(*joint) + " " + problem + "; the joint is left out");
                joint->reported = true;
            }
            continue;
        }
        // Either side may still be on its way into the world; the joint waits for it.
        if (own->slot < 0 || (other != nullptr && other->slot < 0)) {
            continue;
        }
        // Measured at the first build only, so a joint rebuilt later, with its bodies in another
        // pose, keeps its original rest pose.
        if (!joint->framesTaken) {
            joint->TakeFrames(other);
        }
        BodyRecord& ownRecord = bodies[own->slot];
        // Stored frames are relative to the object, but Bullet wants them relative to the centre
        // of mass. With that centre at (0, 0.5, 0), an anchor at the object's origin becomes (0,
        // -0.5, 0).
        const btTransform ownFrame =
            ownRecord.principalInverse * ToBt(joint->ownFramePosition, joint->ownFrameRotation);
        // Bullet's shared immovable body stands at the world origin, so the world-space frame
        // serves unchanged when there is no other body.
        btRigidBody* connected = &btTypedConstraint::getFixedBody();
        btTransform connectedFrame =
            ToBt(joint->connectedFramePosition, joint->connectedFrameRotation);
        if (other != nullptr) {
            BodyRecord& otherRecord = bodies[other->slot];
            connected = otherRecord.body.get();
            connectedFrame = otherRecord.principalInverse * connectedFrame;
        }
        std::unique_ptr<btTypedConstraint> constraint =
            joint->MakeConstraint(*connected, *ownRecord.body, connectedFrame, ownFrame);
        if (!constraint) {
            continue;
        }
        // A ragdoll is a chain whose errors add up along it, pressed into the ground at its
        // limits when it lands; joints get twice the iterations that contacts get.
        constraint->setOverrideNumSolverIterations(2 * dynamics->getSolverInfo().m_numIterations);
        // The second argument turns collisions between the linked bodies off, hence the negation.
        // Bullet keeps only a raw pointer; the joint owns the constraint and must outlast its use
        // there.
        dynamics->addConstraint(constraint.get(), !joint->enableCollision);
        joint->constraint = std::move(constraint);
        joint->builtOwn = own;
        joint->builtConnected = other;
        // A sleeping body would not respond to the new constraint until something else woke it.
        ownRecord.body->activate();
    }
}
