#pragma once

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>

class btCollisionDispatcher;

// Contact algorithms for pairs of convex shapes, as Bullet's own, except that a pair with a
// trigger on either side does not work out how deep its shapes overlap. A trigger only asks
// whether something touches it, and the depth (EPA, the costliest part of a contact) was worked
// out every step for every part of a character standing inside a crate's trigger box. An
// overlap found by GJK is recorded as a touching point 1 mm deep; separated shapes get their
// exact distance as before, so a touch begins and ends as it did. Pairs without a trigger get
// Bullet's algorithm with Bullet's own depth solver, unchanged.
class TriggerPairs final : public btConvexConvexAlgorithm::CreateFunc {
public:
    // Takes over the convex pairs whose algorithm is Bullet's convex one (capsules against
    // boxes, spheres and capsules) in the dispatcher; it must outlive the dispatcher's pairs.
    explicit TriggerPairs(btCollisionDispatcher& dispatcher);

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    // The depth solver of overlapping trigger pairs: a point just inside.
    class Overlap final : public btConvexPenetrationDepthSolver {
    public:
        bool calcPenDepth(btSimplexSolverInterface& simplexSolver, const btConvexShape* convexA,
                          const btConvexShape* convexB, const btTransform& transformA,
                          const btTransform& transformB, btVector3& axis, btVector3& pointOnA,
                          btVector3& pointOnB, btIDebugDraw* debugDraw) override;
    };

    Overlap overlap;
};
