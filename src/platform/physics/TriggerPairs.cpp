/*
 * Puts one creation function in front of Bullet's convex algorithm for the listed shape pairs. The
 * constructor copies Bullet's settings and registers itself; from then on the dispatcher calls
 * CreateCollisionAlgorithm for such a pair, which picks the depth solver by whether either body is
 * a trigger. Algorithms for trigger pairs keep a pointer to the overlap member.
 */
#include "platform/physics/TriggerPairs.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace {

constexpr btScalar kTriggerDepth = btScalar(0.001);  // metres: touching, by any measure

// Both orders are listed because Bullet looks algorithms up by ordered pair of shape types.
constexpr int kConvexPairs[][2] = {
    {CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
    {BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE},
    {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE},
    {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE},
    {CAPSULE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE},
};

}  // namespace

TriggerPairs::TriggerPairs(btCollisionDispatcher& dispatcher) : CreateFunc(nullptr) {
    btCollisionConfiguration& configuration = *dispatcher.getCollisionConfiguration();
    for (const auto& pair : kConvexPairs) {
        // Asking the configuration, not the dispatcher, gives Bullet's own function even for pairs
        // already taken over here.
        auto* bullets = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
            configuration.getCollisionAlgorithmCreateFunc(pair[0], pair[1]));
        if (bullets == nullptr) {
            continue;  // Bullet has a special algorithm for it
        }
        // The copied settings are shared by all pairs; the last matching pair's values stay.
        m_pdSolver = bullets->m_pdSolver;
        m_numPerturbationIterations = bullets->m_numPerturbationIterations;
        m_minimumPointsPerturbationThreshold = bullets->m_minimumPointsPerturbationThreshold;
        dispatcher.registerCollisionCreateFunc(pair[0], pair[1], this);
    }
}

btCollisionAlgorithm* TriggerPairs::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // A body without contact response is what counts as a trigger here.
    const bool trigger = !body0->getCollisionObject()->hasContactResponse() ||
                         !body1->getCollisionObject()->hasContactResponse();
    // The dispatcher frees algorithms itself, so the memory must come from its allocator and be
    // filled by placement new.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
    return new (memory) btConvexConvexAlgorithm(
        info.m_manifold, info, body0, body1,
        trigger ? static_cast<btConvexPenetrationDepthSolver*>(&overlap) : m_pdSolver,
        m_numPerturbationIterations, m_minimumPointsPerturbationThreshold);
}

bool TriggerPairs::Overlap::calcPenDepth(btSimplexSolverInterface&, const btConvexShape*,
                                         const btConvexShape*, const btTransform& transformA,
                                         const btTransform&, btVector3& axis, btVector3& pointOnA,
                                         btVector3& pointOnB, btIDebugDraw*) {
    axis.setValue(0, 1, 0);
    pointOnA = transformA.getOrigin();
    // The points must differ, as Bullet takes the normal from their difference and the depth from
    // its length: heights 2 and 1.999 give a distance of -0.001.
    pointOnB = pointOnA - btVector3(0, kTriggerDepth, 0);
    return true;
}
