#include "platform/physics/BoundsKeepingWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace {

// updateSingleAabb's limit: an object with bounds this large is taken out of the simulation.
constexpr btScalar kLargestBoundsSquared = btScalar(1e12);

}  // namespace

bool BoundsKeepingWorld::HasBoundsOfPose(const btCollisionObject& object) {
    return object.getUserIndex3() == object.getUpdateRevisionInternal();
}

void BoundsKeepingWorld::TakeBounds(btCollisionObject& object) {
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    btVector3 low;
    btVector3 high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                           gContactBreakingThreshold);
    low -= margin;
    high += margin;
    if (proxy == nullptr || proxy->stage == btDbvtBroadphase::STAGECOUNT ||
        (high - low).length2() >= kLargestBoundsSquared) {
        updateSingleAabb(&object);
    } else if (proxy->leaf->volume.Contain(btDbvtVolume::FromMM(low, high))) {
        // Inside its box in the tree: the broadphase would only keep the bounds and re-stage the
        // proxy, which the next step does.
        proxy->m_aabbMin = low;
        proxy->m_aabbMax = high;
    } else {
        getBroadphase()->setAabb(proxy, low, high, getDispatcher());
    }
    object.setUserIndex3(object.getUpdateRevisionInternal());
}

void BoundsKeepingWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject& object = *m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object.isActive()) {
            continue;
        }
        auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
        if (object.isKinematicObject() && HasBoundsOfPose(object) && proxy != nullptr &&
            proxy->stage != btDbvtBroadphase::STAGECOUNT) {
            Restage(*proxy);
            continue;
        }
        updateSingleAabb(&object);
        if (object.isKinematicObject()) {
            object.setUserIndex3(object.getUpdateRevisionInternal());
        }
    }
}

// What btDbvtBroadphase::setAabb does with bounds that did not change: the proxy moves to the
// front of the current stage's list (the list that stays in the moving set).
void BoundsKeepingWorld::Restage(btDbvtProxy& proxy) {
    auto& broadphase = static_cast<btDbvtBroadphase&>(*getBroadphase());
    btDbvtProxy*& from = broadphase.m_stageRoots[proxy.stage];
    if (proxy.links[0] != nullptr) {
        proxy.links[0]->links[1] = proxy.links[1];
    } else {
        from = proxy.links[1];
    }
    if (proxy.links[1] != nullptr) {
        proxy.links[1]->links[0] = proxy.links[0];
    }
    ++broadphase.m_updates_call;
    proxy.stage = broadphase.m_stageCurrent;
    btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
    proxy.links[0] = nullptr;
    proxy.links[1] = to;
    if (to != nullptr) {
        to->links[0] = &proxy;
    }
    to = &proxy;
}

void BoundsKeepingWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    // A new proxy is made with bounds that lack the contact margin.
    object->setUserIndex3(kNoBounds);
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void BoundsKeepingWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    body->setUserIndex3(kNoBounds);
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}
