/*
 * Keeps the scene's bodies, colliders and joints matched to a Bullet world and advances that world
 * in fixed steps. Adding, removing or changing something mostly edits the records and sets a dirty
 * or pending mark, and the Bullet side is brought up to date by Flush at the next step, query or
 * BuiltBody call. Each step flushes, takes poses from the scene, simulates, writes poses back and
 * only then delivers contacts. Components find their records through slot numbers, so code that
 * erases from a list must renumber what follows. Bullet holds raw pointers to the objects the
 * records own, so these must leave Bullet before they are freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/base/Log.h"
#include "platform/physics/BoundsKeepingWorld.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerPairs.h"

using BulletMath::ToBt;

// Decides which pairs of objects Bullet examines at all: the collision matrix first, then the
// pairs that could never matter. A body without colliders touches nothing. Two objects that do
// not move on their own (static or kinematic) need no contacts unless one is a trigger, and a
// trigger never reports the body it belongs to.
struct PhysicsWorld::LayerFilter final : btOverlapFilterCallback {
    // A body without colliders (a shot stuck in what it hit) has nothing to touch; paired, a
    // kinematic one would wake whatever its bounds overlap at every step.
    static bool IsEmpty(const btCollisionObject& object) {
        return object.getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        // Both sides must accept: one object's mask admitting the other's group is not enough if
        // the reverse test fails.
        if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
            (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        if (IsEmpty(*a) || IsEmpty(*b)) {
            return false;
        }
        // An object without contact response is what counts as a trigger here.
        const bool anyTrigger = !a->hasContactResponse() || !b->hasContactResponse();
        if (!anyTrigger && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
            return false;
        }
        // BodyOf gives null for a collider with no body, so the null test comes first; otherwise
        // two unattached colliders would compare equal and be taken for parts of one body.
        const RigidBody* bodyA = BodyOf(*a);
        return bodyA == nullptr || bodyA != BodyOf(*b);
    }
};

// Each Bullet part is handed raw pointers to parts made before it, so the order of construction
// matters, and the destructor lets the world go before the parts it uses.
PhysicsWorld::PhysicsWorld(World& owner) : world(owner) {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    triggerPairs = std::make_unique<TriggerPairs>(*dispatcher);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<BoundsKeepingWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), configuration.get());
    dynamics->setGravity(ToBt(gravity));
    // Only moving objects need new bounds each step; objects that game code moves between steps
    // get theirs when they are moved.
    dynamics->setForceUpdateAllAabbs(false);
    // The pair cache keeps only a pointer to the filter, so the filter has to last as long as
    // pairs can still be made.
    filter = std::make_unique<LayerFilter>();
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());

    emptyShape = std::make_unique<btEmptyShape>();
    // The radius here is only a starting value; overlaps and sweeps set their own just before each
    // use, since they share this one sphere.
    querySphere = std::make_unique<btSphereShape>(1.0f);
    queryObject = std::make_unique<btCollisionObject>();
    queryObject->setCollisionShape(querySphere.get());

    // Every bit set means every layer meets every other until SetLayersCollide says otherwise.
    layerMasks.fill(0xffffffffu);
    // The callback captures this, which is why the destructor removes the system before anything
    // else.
    system = world.AddSystem(FramePhase::Physics, [this] { Update(); });
}

PhysicsWorld::~PhysicsWorld() {
    world.RemoveSystem(system);
    // Components normally leave before the world goes; whatever is left is taken out of Bullet
    // before Bullet itself goes.
    for (Joint* joint : joints) {
        // Constraints refer to the rigid bodies, so they go while both the bodies and the dynamics
        // world still exist.
        DestroyConstraint(*joint);
        joint->registered = false;
    }
    for (BodyRecord& record : bodies) {
        RemoveFromBullet(record);
        // The components may outlive this world. With slot at -1 and inWorld false, they no longer
        // claim a place in lists that are about to vanish.
        record.component->slot = -1;
        for (Collider* collider : record.colliders) {
            collider->inWorld = false;
            collider->attachedBody = nullptr;
        }
    }
    for (ColliderRecord& record : standalone) {
        dynamics->removeCollisionObject(record.object.get());
        record.component->inWorld = false;
        record.component->slot = -1;
        record.component->attachedBody = nullptr;
    }
    for (Collider* collider : pendingColliders) {
        collider->pending = false;
    }
    // The records own their Bullet objects, which have all been taken out of the world by now. The
    // dynamics world goes next, ahead of the solver, broadphase and dispatcher it points to, and
    // the configuration goes last because the dispatcher was built on it.
    standalone.clear();
    bodies.clear();
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    triggerPairs.reset();
    configuration.reset();
}

// ---- Settings ----

void PhysicsWorld::SetGravity(const glm::vec3& value) {
    if (!BulletMath::IsFinite(value)) {
        Log::Error("Physics: gravity " + PhysicsLog::Vector(value) + " is not a vector; kept " +
                   PhysicsLog::Vector(gravity));
        return;
    }
    gravity = value;
    dynamics->setGravity(ToBt(gravity));
    // Bullet passes it on to awake bodies only; sleeping ones would wake with the old one.
    for (BodyRecord& record : bodies) {
        // Bodies that ignore gravity keep their zero, and a kinematic body is given the current
        // value by AddToBullet when it turns dynamic.
        if (record.component->useGravity && !record.component->isKinematic) {
            record.body->setGravity(ToBt(gravity));
        }
    }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        return false;
    }
    // For layers 3 and 5 this tests bit 5 of layerMasks[3]. One direction is enough, as
    // SetLayersCollide keeps the matrix symmetric.
    return (layerMasks[layerA] & (1u << layerB)) != 0;
}

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        Log::Error("Physics: layers " + std::to_string(layerA) + " and " + std::to_string(layerB) +
                   " are not both within 0 to 31; the collision matrix is unchanged");
        return;
    }
    // Setting what already holds leaves the filters clean, so no refresh is asked for.
    if (LayersCollide(layerA, layerB) == collide) {
        return;
    }
    // Both halves are written to keep the matrix symmetric: parting layers 2 and 7 clears bit 7 of
    // layerMasks[2] and bit 2 of layerMasks[7]. For a layer against itself both lines touch the
    // same bit.
    if (collide) {
        layerMasks[layerA] |= 1u << layerB;
        layerMasks[layerB] |= 1u << layerA;
    } else {
        layerMasks[layerA] &= ~(1u << layerB);
        layerMasks[layerB] &= ~(1u << layerA);
    }
    // Objects already in Bullet carry the group and mask they were added with, so a change to the
    // matrix does not reach them by itself.
    filtersDirty = true;
}

// ---- Stepping ----

void PhysicsWorld::Update() {
    const GameTime& time = world.Time();
    const float fixed = time.fixedDeltaTime;
    if (!std::isfinite(fixed) || fixed <= 0.0f) {
        // Reported once per spell of bad values; a good step length rearms the message. The return
        // comes before the frame's time is added, so no backlog builds up while physics waits.
        if (!reportedBadStep) {
            Log::Error("Physics: fixedDeltaTime " + PhysicsLog::Number(fixed) +
                       " is not a step length; physics waits until it is more than 0");
            reportedBadStep = true;
        }
        return;
    }
    reportedBadStep = false;
    accumulated += time.deltaTime;
    // Frame times are sums of floats; a hair short of a whole step still makes one.
    const double tolerance = fixed * 1e-4;
    // With a step of 0.02 and a frame of 0.05, two steps run and 0.01 is carried to the next
    // frame. The tolerance is then 0.000002, so 0.019999 also makes a step; the remainder goes
    // slightly negative and is made up by later frames.
    for (int steps = 0; accumulated + tolerance >= fixed; ++steps) {
        // Reached only when yet another step is due after the cap. The backlog is dropped, so
        // after a long frame the simulation falls behind real time instead of making the following
        // frames longer still.
        if (steps == kMaxStepsPerFrame) {
            accumulated = 0.0;
            break;
        }
        FixedStep(fixed);
        accumulated -= fixed;
    }
}

void PhysicsWorld::FixedStep(float seconds) {
    // The flag stays set until Deliver has returned, so a contact handler cannot start a step
    // within a step.
    if (stepping) {
        Log::Error("Physics: a step was asked for from inside a contact notification; ignored");
        return;
    }
    stepping = true;
    Flush();
    SyncFromScene(false);
    // Sorting follows the sync because the sync is what notices a changed parent and sets
    // orderDirty. WriteBack relies on parents standing before their children.
    if (orderDirty) {
        SortBodies();
    }
    // With 0 substeps Bullet advances once by exactly this length and keeps no time account of its
    // own; Update already does that.
    dynamics->stepSimulation(seconds, 0, seconds);
    // This has to follow the simulation, which has just updated the rest counts, and precede the
    // next one, which acts on them.
    HastenSleep(seconds);
    WriteBack();
    // Contacts are gathered in full before any are delivered, and after the poses are written, so
    // handlers see objects where this step left them.
    contacts.Collect(*this, *dispatcher);
    contacts.Deliver();
    stepping = false;
}

// Bullet counts each body's time at rest against one limit for the whole world (a body at
// rest moves slower than its sleeping speeds; any faster motion restarts the count). A body
// that is to sleep sooner has its count run faster while it rests.
void PhysicsWorld::HastenSleep(float seconds) {
    for (BodyRecord& record : bodies) {
        const float timeToSleep = record.component->timeToSleep;
        // A limit of 0 or less, or one no shorter than Bullet's own, leaves the count alone: this
        // can only bring sleep forward, not put it off.
        if (timeToSleep <= 0.0f || timeToSleep >= gDeactivationTime || !record.inBullet) {
            continue;
        }
        btRigidBody& body = *record.body;
        const float rested = body.getDeactivationTime();
        // A count of 0 means the body has just moved too fast to be resting, so nothing is added.
        // The state test leaves out sleeping bodies and kinematic ones, whose deactivation is
        // disabled.
        if (body.getActivationState() == ACTIVE_TAG && rested > 0.0f) {
            // Bullet has already added one step's time, so only the extra is added here. With a
            // world limit of 2 s, a timeToSleep of 0.5 and steps of 0.02, the extra is 0.02 * (4 -
            // 1) = 0.06, making 0.08 a step; the count reaches 2 after 25 steps, which is 0.5 s.
            body.setDeactivationTime(rested + seconds * (gDeactivationTime / timeToSleep - 1.0f));
        }
    }
}

// ---- Lookups ----

int PhysicsWorld::ManifoldCount() const {
    return dispatcher->getNumManifolds();
}

// The pointer leads into the bodies vector, so adding, erasing or sorting bodies makes it stale. A
// slot of -1 means the body is not in this world and gives null.
PhysicsWorld::BodyRecord* PhysicsWorld::RecordOf(const RigidBody& body) {
    if (body.slot < 0 || body.slot >= static_cast<int>(bodies.size())) {
        return nullptr;
    }
    return &bodies[body.slot];
}

btRigidBody* PhysicsWorld::BuiltBody(const RigidBody& body) {
    BodyRecord* record = RecordOf(body);
    if (record == nullptr) {
        return nullptr;
    }
    // Any pending collider forces a flush, since it might belong to this body. The record is
    // looked up again afterwards because the flush may have disturbed the list.
    if (record->needsBuild || !pendingColliders.empty()) {
        Flush();
        record = RecordOf(body);
    }
    return record != nullptr ? record->body.get() : nullptr;
}

RigidBody* PhysicsWorld::BodyOf(const btCollisionObject& object) {
    // The user index tells which type the user pointer has, so it must be checked before the cast.
    // Objects with neither tag, such as the query sphere's, belong to no body.
    if (object.getUserIndex() == kBodyTag) {
        return static_cast<RigidBody*>(object.getUserPointer());
    }
    if (object.getUserIndex() == kColliderTag) {
        return static_cast<Collider*>(object.getUserPointer())->attachedBody;
    }
    return nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) const {
    if (object.getUserIndex() == kColliderTag) {
        return static_cast<Collider*>(object.getUserPointer());
    }
    if (object.getUserIndex() != kBodyTag) {
        return nullptr;
    }
    const RigidBody* body = static_cast<RigidBody*>(object.getUserPointer());
    if (body->slot < 0 || body->slot >= static_cast<int>(bodies.size())) {
        return nullptr;
    }
    const std::vector<Collider*>& colliders = bodies[body->slot].colliders;
    // A lone collider is the answer whatever the index, including the -1 that ray and sweep
    // callbacks pass when Bullet gives no shape information.
    if (colliders.size() == 1) {
        return colliders.front();
    }
    if (childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) {
        return nullptr;
    }
    // The child index is used directly as a position in the list, so the list's order has to match
    // the order of the shapes in the body's compound.
    return colliders[childIndex];
}

// ---- Entry and exit ----

namespace {

// Counts the ancestors: 0 for a root object, 2 for a grandchild of one.
int DepthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* parent = object.Parent(); parent != nullptr;
         parent = parent->Parent()) {
        ++depth;
    }
    return depth;
}

// A drag that makes no sense is reported and replaced by the default.
void CheckDrag(const RigidBody& body, float& drag, float fallback, const char* name) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error(PhysicsLog::Where(body) + " " + name + " " + PhysicsLog::Number(drag) +
                   " must be 0 or more; using " + PhysicsLog::Number(fallback));
        drag = fallback;
    }
}

}  // namespace

// Sets up the record and a shapeless Bullet body but does not add it to the dynamics world.
// Nonsensical mass and drag are corrected in the component itself, so game code reads back the
// values really used.
void PhysicsWorld::AddBody(RigidBody& component) {
    if (component.slot >= 0) {
        return;
    }
    if (!std::isfinite(component.mass) || component.mass <= 0.0f) {
        Log::Error(PhysicsLog::Where(component) + " mass " + PhysicsLog::Number(component.mass) +
                   " must be more than 0; using 1");
        component.mass = 1.0f;
    }
    CheckDrag(component, component.drag, 0.0f, "drag");
    CheckDrag(component, component.angularDrag, 0.05f, "angularDrag");

    SceneObject& object = component.Object();
    BodyRecord record;
    record.component = &component;
    record.object = &object;
    // No motion state is given: poses are carried by SyncFromScene and WriteBack instead.
    btRigidBody::btRigidBodyConstructionInfo info(component.mass, nullptr, emptyShape.get(),
                                                  record.inertiaPerKilogram * component.mass);
    record.body = std::make_unique<btRigidBody>(info);
    record.body->setUserPointer(&component);
    record.body->setUserIndex(kBodyTag);
    // The principal transform leads from the object's pose to Bullet's centre-of-mass pose, and
    // its inverse leads back. The two coincide until there are colliders to shift the centre.
    record.principal.setIdentity();
    record.principalInverse.setIdentity();
    record.position = object.Position();
    record.rotation = object.Rotation();
    record.worldRotation = record.rotation;
    record.parent = object.Parent();
    record.depth = DepthOf(object);
    record.layer = object.Layer();
    // The size before the push is the index the record is about to get.
    component.slot = static_cast<int>(bodies.size());
    bodies.push_back(std::move(record));
    anyBodyNeedsBuild = true;
    orderDirty = true;
    jointsDirty = true;

    // Colliders below that were static, or part of a body further up, now move with this one.
    for (Collider* collider : object.GetComponentsInChildren<Collider>()) {
        // Colliders still pending are already queued and need nothing. The FindBodyFor test leaves
        // alone those that belong to another body further down.
        if (collider->inWorld && collider->attachedBody != &component &&
            FindBodyFor(*collider) == &component) {
            RemoveCollider(*collider);
            Requeue(*collider);
        }
    }
}

void PhysicsWorld::RemoveBody(RigidBody& component) {
    BodyRecord* record = RecordOf(component);
    if (record == nullptr) {
        return;
    }
    // Must come first: the constraints and the dynamics world point at the btRigidBody, which is
    // destroyed when the record is erased below.
    TakeOut(*record);
    // Its colliders stay in the world as static ones, or join a body further up.
    const std::vector<Collider*> released = std::move(record->colliders);
    record->colliders.clear();
    for (Collider* collider : released) {
        // Reset by hand because RemoveCollider would renumber the colliders and mark for
        // rebuilding a record that is about to go.
        collider->inWorld = false;
        collider->attachedBody = nullptr;
        Requeue(*collider);
    }
    // These colliders are attached to the body but have a Bullet object of their own. They are
    // collected first because RemoveCollider erases from standalone, which would upset a loop over
    // it.
    std::vector<Collider*> riders;
    for (const ColliderRecord& entry : standalone) {
        if (entry.component->attachedBody == &component) {
            riders.push_back(entry.component);
        }
    }
    for (Collider* collider : riders) {
        RemoveCollider(*collider);
        Requeue(*collider);
    }

    const int slot = component.slot;
    bodies.erase(bodies.begin() + slot);
    component.slot = -1;
    // Everything after the gap moves down one: with slot 1 of four removed, the bodies at 2 and 3
    // become 1 and 2.
    for (size_t i = static_cast<size_t>(slot); i < bodies.size(); ++i) {
        bodies[i].component->slot = static_cast<int>(i);
    }
    // The parentSlot numbers may now name the wrong bodies. While this is set, WorldRotation and
    // WritePose ask the scene for rotations instead of using them.
    orderDirty = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.inWorld || collider.pending) {
        return;
    }
    Requeue(collider);
}

void PhysicsWorld::Requeue(Collider& collider) {
    // The flag keeps a collider in the queue at most once, however many changes ask for it.
    if (!collider.pending) {
        collider.pending = true;
        pendingColliders.push_back(&collider);
    }
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    // Waiting in the queue and being in the world are undone separately, so neither state is left
    // behind.
    if (collider.pending) {
        std::erase(pendingColliders, &collider);
        collider.pending = false;
    }
    if (!collider.inWorld) {
        return;
    }
    if (collider.slot >= 0) {
        const int slot = collider.slot;
        // Erasing the record frees the Bullet object, so the world has to let go of it first.
        dynamics->removeCollisionObject(standalone[slot].object.get());
        standalone.erase(standalone.begin() + slot);
        for (size_t i = static_cast<size_t>(slot); i < standalone.size(); ++i) {
            standalone[i].component->slot = static_cast<int>(i);
        }
        collider.slot = -1;
    } else if (collider.attachedBody != nullptr) {
        if (BodyRecord* record = RecordOf(*collider.attachedBody)) {
            std::erase(record->colliders, &collider);
            for (size_t i = 0; i < record->colliders.size(); ++i) {
                // Keeps each childIndex equal to the collider's place in the list, which
                // ColliderOf looks up by number.
                record->colliders[i]->childIndex = static_cast<int>(i);
            }
            // Bullet still holds the shape that is going; the body stays out until rebuilt.
            TakeOut(*record);
            record->needsBuild = true;
            anyBodyNeedsBuild = true;
        }
    }
    collider.inWorld = false;
    collider.attachedBody = nullptr;
}

void PhysicsWorld::AddJoint(Joint& joint) {
    if (joint.registered) {
        return;
    }
    joint.registered = true;
    joints.push_back(&joint);
    // The constraint itself is not made here; the mark leaves that for later.
    jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    if (!joint.registered) {
        return;
    }
    DestroyConstraint(joint);
    std::erase(joints, &joint);
    joint.registered = false;
}

void PhysicsWorld::PropertiesChanged(RigidBody& component, bool kinematicChanged) {
    BodyRecord* record = RecordOf(component);
    // A body outside Bullet needs nothing now, because AddToBullet reads the component's
    // properties afresh when it goes in.
    if (record == nullptr || !record->inBullet) {
        return;  // the next build applies the properties
    }
    btRigidBody& body = *record->body;
    if (kinematicChanged) {
        // Either way the body starts from rest where its object stands now.
        const glm::vec3 position = record->object->Position();
        const glm::quat rotation = record->object->Rotation();
        // If the object's pose is not finite, the body keeps the last good one and is still
        // brought to rest.
        if (BulletMath::IsFinite(position) && BulletMath::IsFinite(rotation)) {
            record->position = position;
            record->rotation = rotation;
            record->worldRotation = rotation;
            body.setCenterOfMassTransform(ToBt(position, rotation) * record->principal);
        }
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.clearForces();
    }
    // Bullet sorts bodies into static, kinematic and dynamic when they are added.
    RemoveFromBullet(*record);
    // Adding again also reapplies mass, drag, gravity and collision mode. The btRigidBody stays
    // the same object, so its joints are left in place.
    AddToBullet(*record);
}

void PhysicsWorld::TakeOut(BodyRecord& record) {
    DestroyConstraintsOf(*record.component);
    RemoveFromBullet(record);
}

void PhysicsWorld::DestroyConstraintsOf(const RigidBody& body) {
    for (Joint* joint : joints) {
        // Compares the bodies the constraint was actually built with, recorded at that time. The
        // joint stays in the list, and the mark lets it be built again.
        if (joint->builtOwn == &body || joint->builtConnected == &body) {
            DestroyConstraint(*joint);
            jointsDirty = true;
        }
    }
}

void PhysicsWorld::DestroyConstraint(Joint& joint) {
    if (joint.constraint) {
        // The world holds only a pointer to the constraint, so it must be taken out before it is
        // freed.
        dynamics->removeConstraint(joint.constraint.get());
        joint.constraint.reset();
    }
    joint.builtOwn = nullptr;
    joint.builtConnected = nullptr;
}

void PhysicsWorld::RemoveFromBullet(BodyRecord& record) {
    // The flag makes a second call do nothing, so callers need not know whether the body is in.
    if (record.inBullet) {
        dynamics->removeRigidBody(record.body.get());
        record.inBullet = false;
    }
}

// Everything is set before addRigidBody at the end, because Bullet files a body by its flags on
// entry. The body must not be in the world when this is called.
void PhysicsWorld::AddToBullet(BodyRecord& record) {
    const RigidBody& component = *record.component;
    btRigidBody& body = *record.body;
    const int kinds = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    if (component.isKinematic) {
        // A mass of 0 marks a body static in Bullet; it is kinematic instead.
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Setting the mass to 0 has just raised the static flag, so the flags are rewritten after
        // it, not before.
        body.setCollisionFlags((body.getCollisionFlags() & ~kinds) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        // Forced, here and below, because the ordinary setter refuses to leave
        // DISABLE_DEACTIVATION, and a body that turned dynamic could then never sleep.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Inertia is stored per kilogram, so a new mass needs no rebuild of the shape: 0.4 per
        // kilogram at 5 kg gives 2.
        body.setMassProps(component.mass, record.inertiaPerKilogram * component.mass);
        body.setCollisionFlags(body.getCollisionFlags() & ~kinds);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    // Setting the mass changes only the inertia in the body's own axes; this carries it over to
    // world axes for the present rotation.
    body.updateInertiaTensor();
    // Speed decays as e^(-drag t): Bullet keeps (1 - damping)^t of it after t seconds.
    body.setDamping(1.0f - std::exp(-component.drag), 1.0f - std::exp(-component.angularDrag));
    if (component.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        // The flag stops the world from handing its gravity to the body on entry or on a later
        // change, and the zero clears any value set earlier.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const bool continuous = component.collisionDetectionMode == CollisionDetection::Continuous &&
                            !component.isKinematic && record.ccdRadius > 0.0f;
    // A threshold of 0 turns continuous detection off. Otherwise the sweep applies once a step
    // moves the body farther than the radius: with 0.1 and steps of 0.02, above a speed of 5.
    body.setCcdMotionThreshold(continuous ? record.ccdRadius : 0.0f);
    body.setCcdSweptSphereRadius(continuous ? record.ccdRadius : 0.0f);
    dynamics->addRigidBody(&body, FilterGroup(record.layer), FilterMask(record.layer));
    record.inBullet = true;
}
