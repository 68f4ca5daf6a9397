#pragma once

#include <btBulletDynamicsCommon.h>

struct btDbvtProxy;

// Bullet's dynamics world, sparing the step the bounds of kinematic objects that already have
// them. Game code moves kinematic objects (animated parts, colliders riding on them) between
// steps, and every query between steps brings their broadphase bounds up to date; the step then
// worked the same bounds out again for each of them. Here the step only re-stages those
// objects, which is all that setting unchanged bounds would have done, and works bounds out for
// the rest as Bullet does. The broadphase ends each step exactly as before.
//
// An object's bounds count as its pose's when it was last bounded at the pose revision Bullet
// counts in setWorldTransform; the revision is kept in the object's user index 3. An object
// that enters the world, or is moved by other means, has its bounds worked out at the next step.
class BoundsKeepingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::addRigidBody;
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Brings the broadphase bounds of a kinematic object that was moved up to date at once, as
    // updateSingleAabb does (the broadphase tree and its pairs change alike), and notes them as
    // its pose's.
    void TakeBounds(btCollisionObject& object);

    void updateAabbs() override;
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;

private:
    static constexpr int kNoBounds = -1;

    static bool HasBoundsOfPose(const btCollisionObject& object);
    void Restage(btDbvtProxy& proxy);
};
