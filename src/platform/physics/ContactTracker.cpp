#include "platform/physics/ContactTracker.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

using BulletMath::ToGlm;

uint64_t ContactTracker::Key(const Collider& a, const Collider& b) {
    // Serials, not addresses: a new collider may be given a freed one's memory.
    const uint64_t low = std::min(a.Serial(), b.Serial());
    const uint64_t high = std::max(a.Serial(), b.Serial());
    return (high << 32) | low;
}

void ContactTracker::Collect(const PhysicsWorld& physics, btCollisionDispatcher& dispatcher) {
    next.clear();
    begins.clear();
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold.getNumContacts();
        if (points == 0) {
            continue;
        }
        int deepest = 0;
        for (int p = 1; p < points; ++p) {
            if (manifold.getContactPoint(p).getDistance() <
                manifold.getContactPoint(deepest).getDistance()) {
                deepest = p;
            }
        }
        const btManifoldPoint& point = manifold.getContactPoint(deepest);
        Collider* a = physics.ColliderOf(*manifold.getBody0(), point.m_index0);
        Collider* b = physics.ColliderOf(*manifold.getBody1(), point.m_index1);
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        const uint64_t key = Key(*a, *b);
        if (std::binary_search(touching.begin(), touching.end(), key)) {
            next.push_back(key);  // still touching: nothing new
            continue;
        }
        if (point.getDistance() > kTouchDistance) {
            continue;  // near, not yet touching
        }
        next.push_back(key);
        // A pair can have two manifolds at once (a fast body's predicted contact beside the
        // real one); it began once.
        if (std::any_of(begins.begin(), begins.end(),
                        [key](const Begin& begin) { return begin.key == key; })) {
            continue;
        }
        const bool trigger = a->IsTrigger() || b->IsTrigger();
        // Two bodies that do not move on their own report nothing to each other, as with a
        // static collider; a trigger reports whatever enters it.
        if (!trigger && manifold.getBody0()->isStaticOrKinematicObject() &&
            manifold.getBody1()->isStaticOrKinematicObject()) {
            continue;
        }
        const glm::vec3 where =
            (ToGlm(point.getPositionWorldOnA()) + ToGlm(point.getPositionWorldOnB())) * 0.5f;
        begins.push_back(Begin{key, a, b, where, ToGlm(point.m_normalWorldOnB), trigger});
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    touching.swap(next);
}

void ContactTracker::Deliver() {
    // Notifications may destroy objects, switch colliders off or make bodies kinematic; the
    // colliders themselves stay allocated until the end of the frame, so checking that both
    // are still in the world is enough.
    for (size_t i = 0; i < begins.size(); ++i) {
        const Begin begin = begins[i];
        if (!begin.a->IsInWorld() || !begin.b->IsInWorld()) {
            continue;
        }
        Notify(*begin.a, *begin.b, begin, true);
        if (!begin.a->IsInWorld() || !begin.b->IsInWorld()) {
            continue;
        }
        Notify(*begin.b, *begin.a, begin, false);
    }
    begins.clear();
}

namespace {

void NotifyComponents(SceneObject& object, Collider& other, const Contact* contact) {
    // By index: a hook may add components.
    for (size_t i = 0; i < object.Components().size(); ++i) {
        Component& component = *object.Components()[i];
        if (!component.IsActiveAndEnabled()) {
            continue;
        }
        if (contact != nullptr) {
            component.OnContact(*contact);
        } else {
            component.OnTriggerEnter(other);
        }
    }
}

}  // namespace

void ContactTracker::Notify(Collider& self, Collider& other, const Begin& begin, bool selfIsA) {
    RigidBody* selfBody = self.AttachedRigidbody();
    RigidBody* otherBody = other.AttachedRigidbody();
    SceneObject& selfObject = self.Object();
    SceneObject* bodyObject = selfBody != nullptr ? &selfBody->Object() : nullptr;
    if (begin.trigger) {
        NotifyComponents(selfObject, other, nullptr);
        if (bodyObject != nullptr && bodyObject != &selfObject) {
            NotifyComponents(*bodyObject, other, nullptr);
        }
        return;
    }
    Contact contact;
    contact.otherCollider = &other;
    contact.otherBody = otherBody;
    // The object a hit lands on: the other side's body if it has one, else its collider's.
    contact.otherObject = otherBody != nullptr ? &otherBody->Object() : &other.Object();
    contact.point = begin.point;
    contact.normal = selfIsA ? begin.normalOnB : -begin.normalOnB;
    NotifyComponents(selfObject, other, &contact);
    if (bodyObject != nullptr && bodyObject != &selfObject) {
        NotifyComponents(*bodyObject, other, &contact);
    }
}
