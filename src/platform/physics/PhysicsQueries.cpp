// PhysicsWorld: ray casts, sphere overlaps and the debug outlines.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include "platform/base/Log.h"
#include "platform/physics/BoundsKeepingWorld.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/PhysicsLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

using BulletMath::ToBt;
using BulletMath::ToGlm;

namespace {

// The query filter shared by rays and overlaps: the layer mask and the trigger setting.
bool Admits(const btBroadphaseProxy& proxy, Physics::LayerMask mask, bool hitTriggers) {
    if ((static_cast<uint32_t>(proxy.m_collisionFilterGroup) & mask) == 0) {
        return false;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return hitTriggers || object->hasContactResponse();
}

}  // namespace

// The nearest admitted collider along the ray, skipping any the ray starts inside.
struct PhysicsWorld::NearestRayHit final : btCollisionWorld::RayResultCallback {
    NearestRayHit(const PhysicsWorld& physics, const glm::vec3& origin, Physics::LayerMask mask,
                  bool hitTriggers)
        : physics(physics), origin(origin), mask(mask), hitTriggers(hitTriggers) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admits(*proxy, mask, hitTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const int child =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* found = physics.ColliderOf(*result.m_collisionObject, child);
        if (found == nullptr || result.m_hitFraction >= m_closestHitFraction ||
            found->ContainsPoint(origin)) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        collider = found;
        return m_closestHitFraction;
    }

    const PhysicsWorld& physics;
    glm::vec3 origin;
    Physics::LayerMask mask;
    bool hitTriggers;
    btVector3 normal{0, 0, 0};
    Collider* collider = nullptr;
};

// Every admitted collider that the query sphere overlaps.
struct PhysicsWorld::SphereOverlaps final : btCollisionWorld::ContactResultCallback {
    SphereOverlaps(const PhysicsWorld& physics, const btCollisionObject& sphere,
                   Physics::LayerMask mask, bool hitTriggers, std::vector<Collider*>& found)
        : physics(physics), sphere(sphere), mask(mask), hitTriggers(hitTriggers), found(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admits(*proxy, mask, hitTriggers);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int,
                             int index0, const btCollisionObjectWrapper* wrapper1, int,
                             int index1) override {
        if (point.getDistance() > 0.0f) {
            return 0.0f;  // near, not touching
        }
        const bool sphereFirst = wrapper0->getCollisionObject() == &sphere;
        const btCollisionObject& other = *(sphereFirst ? wrapper1 : wrapper0)->getCollisionObject();
        Collider* collider = physics.ColliderOf(other, sphereFirst ? index1 : index0);
        if (collider != nullptr && std::find(found.begin(), found.end(), collider) == found.end()) {
            found.push_back(collider);
        }
        return 0.0f;
    }

    const PhysicsWorld& physics;
    const btCollisionObject& sphere;
    Physics::LayerMask mask;
    bool hitTriggers;
    std::vector<Collider*>& found;
};

// The nearest solid collider a swept ball meets, skipping those it overlaps at the start.
struct PhysicsWorld::NearestSweepHit final : btCollisionWorld::ConvexResultCallback {
    NearestSweepHit(const PhysicsWorld& physics, Physics::LayerMask mask,
                    const std::vector<Collider*>& startOverlaps)
        : physics(physics), mask(mask), startOverlaps(startOverlaps) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Admits(*proxy, mask, false);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        const int child =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* found = physics.ColliderOf(*result.m_hitCollisionObject, child);
        if (found == nullptr || found->IsTrigger() ||
            result.m_hitFraction >= m_closestHitFraction ||
            std::find(startOverlaps.begin(), startOverlaps.end(), found) != startOverlaps.end()) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        point = result.m_hitPointLocal;
        collider = found;
        return m_closestHitFraction;
    }

    const PhysicsWorld& physics;
    Physics::LayerMask mask;
    const std::vector<Collider*>& startOverlaps;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    Collider* collider = nullptr;
};

// The broadphase walk of a ray, as Bullet's own (btCollisionWorld::rayTest) does it, but sparing
// the exact test of a static or kinematic object whose bounds the ray only enters beyond the
// nearest hit found so far: such an object lies wholly inside its bounds, which are worked out
// at its present pose (a query brings moved ones up to date first), so nothing on it can be
// nearer. The walk's order is kept, so of two hits at the same distance the same one is
// reported. A dynamic body may have moved outside the bounds it had when the last step began,
// so dynamic bodies are always tested.
struct PhysicsWorld::RayWalk final : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, NearestRayHit& nearest)
        : from(from), to(to), nearest(nearest) {
        fromTransform.setIdentity();
        fromTransform.setOrigin(from);
        toTransform.setIdentity();
        toTransform.setOrigin(to);
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            m_rayDirectionInverse[axis] = direction[axis] == btScalar(0.0)
                                              ? btScalar(BT_LARGE_FLOAT)
                                              : btScalar(1.0) / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0.0;
        }
        m_lambda_max = direction.dot(to - from);
        // A millimetre along the ray, as a share of its length: the exact tests place a hit
        // within far less, so an object entered that much beyond the nearest hit cannot be nearer.
        slack = btScalar(1e-3) / std::max(m_lambda_max, btScalar(1e-3));
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (nearest.m_closestHitFraction == btScalar(0.0)) {
            return false;
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!nearest.needsCollision(object->getBroadphaseHandle())) {
            return true;
        }
        if (object->isStaticOrKinematicObject()) {
            btScalar enter = nearest.m_closestHitFraction + slack;
            btVector3 normal;
            if (enter < btScalar(1.0) &&
                !btRayAabb(from, to, proxy->m_aabbMin, proxy->m_aabbMax, enter, normal)) {
                return true;
            }
        }
        btCollisionWorld::rayTestSingle(fromTransform, toTransform, object,
                                        object->getCollisionShape(), object->getWorldTransform(),
                                        nearest);
        return true;
    }

    btVector3 from;
    btVector3 to;
    btTransform fromTransform;
    btTransform toTransform;
    NearestRayHit& nearest;
    btScalar slack = 0.0f;
};

void PhysicsWorld::SyncWithScene() {
    Flush();
    SyncFromScene(true);
}

float PhysicsWorld::UnlimitedRayLength(const glm::vec3& origin) const {
    // Far enough to leave every collider behind: to the farthest corner of their bounds. A
    // fixed huge length would cost the hit distance its precision.
    btVector3 low;
    btVector3 high;
    broadphase->getBroadphaseAabb(low, high);
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 point((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                              (corner & 4) ? high.z() : low.z());
        farthest = std::max(farthest, glm::length(point - origin));
    }
    return farthest + 1.0f;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           Physics::LayerMask layerMask, RaycastHit* hit) {
    const float length = glm::length(direction);
    if (!BulletMath::IsFinite(origin) || !std::isfinite(length) || length < 1e-6f ||
        std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Error("Physics: Raycast from " + PhysicsLog::Vector(origin) + " along " +
                   PhysicsLog::Vector(direction) + " for " + PhysicsLog::Number(maxDistance) +
                   " needs a position, a direction that is not zero and a distance of 0 or more; "
                   "no hit");
        return false;
    }
    SyncWithScene();
    const glm::vec3 unit = direction / length;
    const float reach = std::isinf(maxDistance) ? UnlimitedRayLength(origin) : maxDistance;
    if (reach <= 0.0f) {
        return false;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);
    NearestRayHit nearest(*this, origin, layerMask, queriesHitTriggers);
    RayWalk walk(from, to, nearest);
    broadphase->rayTest(from, to, walk);
    if (nearest.collider == nullptr) {
        return false;
    }
    if (hit != nullptr) {
        hit->distance = nearest.m_closestHitFraction * reach;
        hit->point = origin + unit * hit->distance;
        const glm::vec3 normal = ToGlm(nearest.normal);
        const float normalLength = glm::length(normal);
        hit->normal = normalLength > 0.0f ? normal / normalLength : -unit;
        hit->collider = nearest.collider;
        hit->rigidbody = nearest.collider->AttachedRigidbody();
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius,
                                                   Physics::LayerMask layerMask) {
    std::vector<Collider*> found;
    if (!BulletMath::IsFinite(centre) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Error("Physics: OverlapSphere at " + PhysicsLog::Vector(centre) + " of radius " +
                   PhysicsLog::Number(radius) +
                   " needs a position and a radius of 0 or more; nothing found");
        return found;
    }
    SyncWithScene();
    return OverlapsNow(centre, radius, layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapsNow(const glm::vec3& centre, float radius,
                                                 Physics::LayerMask layerMask) {
    std::vector<Collider*> found;
    // A radius of 0 asks what contains the point; Bullet needs a sphere of some size.
    querySphere->setUnscaledRadius(std::max(radius, 1e-4f));
    queryObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    SphereOverlaps overlaps(*this, *queryObject, layerMask, queriesHitTriggers, found);
    dynamics->contactTest(queryObject.get(), overlaps);
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
    return found;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, Physics::LayerMask layerMask, RaycastHit& hit) {
    const float length = glm::length(direction);
    if (!BulletMath::IsFinite(origin) || !std::isfinite(radius) || radius <= 0.0f ||
        !std::isfinite(length) || length < 1e-6f || std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Error("Physics: SphereCast from " + PhysicsLog::Vector(origin) + " of radius " +
                   PhysicsLog::Number(radius) + " along " + PhysicsLog::Vector(direction) +
                   " for " + PhysicsLog::Number(maxDistance) +
                   " needs a position, a radius more than 0, a direction that is not zero and a "
                   "distance of 0 or more; no hit");
        return false;
    }
    SyncWithScene();
    const glm::vec3 unit = direction / length;
    const float reach = std::isinf(maxDistance) ? UnlimitedRayLength(origin) : maxDistance;
    if (reach <= 0.0f) {
        return false;
    }
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * reach));
    struct Met {
        Collider* collider = nullptr;
        float fraction = 1.0f;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 0, 0};
    };
    const auto sweep = [&](const std::vector<Collider*>& skipped) {
        querySphere->setUnscaledRadius(radius);
        NearestSweepHit found(*this, layerMask, skipped);
        dynamics->convexSweepTest(querySphere.get(), from, to, found, 0.0f);
        return Met{found.collider, found.m_closestHitFraction, found.point, found.normal};
    };
    // Most sweeps meet nothing at all; only one that does asks what the ball starts inside.
    Met nearest = sweep({});
    if (nearest.collider == nullptr) {
        return false;
    }
    const std::vector<Collider*> startOverlaps = OverlapsNow(origin, radius, layerMask);
    if (!startOverlaps.empty()) {
        nearest = sweep(startOverlaps);
    }
    if (nearest.collider == nullptr) {
        return false;
    }
    hit.distance = nearest.fraction * reach;
    hit.point = ToGlm(nearest.point);
    const glm::vec3 normal = ToGlm(nearest.normal);
    const float normalLength = glm::length(normal);
    hit.normal = normalLength > 0.0f ? normal / normalLength : -unit;
    hit.collider = nearest.collider;
    hit.rigidbody = nearest.collider->AttachedRigidbody();
    return true;
}

namespace {

// Hands Bullet's debug lines to the game's drawing interface.
class DebugLines final : public btIDebugDraw {
public:
    explicit DebugLines(PhysicsDebugDraw& target) : target(target) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override {
        target.DrawLine(ToGlm(from), ToGlm(to), ToGlm(colour));
    }
    // A contact shows as a short stroke along its normal from the touching point.
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int,
                          const btVector3& colour) override {
        target.DrawLine(ToGlm(point), ToGlm(point + normal * btScalar(0.25)), ToGlm(colour));
    }
    void reportErrorWarning(const char* warning) override {
        Log::Error(std::string("Physics: ") + warning);
    }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override {
        return DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits |
               DBG_DrawContactPoints;
    }

private:
    PhysicsDebugDraw& target;
};

}  // namespace

void PhysicsWorld::DrawColliders(PhysicsDebugDraw& draw) {
    // Shows the bodies where the last step left them. Pushing the scene's poses into Bullet
    // here, as a query must, would teleport and wake bodies between steps: with the debug view
    // on, the game would play differently (and a replay would part from its recording).
    Flush();
    DebugLines lines(draw);
    dynamics->setDebugDrawer(&lines);
    dynamics->debugDrawWorld();
    dynamics->setDebugDrawer(nullptr);
}
