/*
 * Joins two bodies with Bullet's fixed constraint, which holds the two given frames together and
 * so leaves no free movement; the connected body goes first, as in CharacterJoint.
 */
#include "platform/physics/FixedJoint.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

std::unique_ptr<btTypedConstraint> FixedJoint::MakeConstraint(btRigidBody& connected,
                                                              btRigidBody& own,
                                                              const btTransform& connectedFrame,
                                                              const btTransform& ownFrame) const {
    return std::make_unique<btFixedConstraint>(connected, own, connectedFrame, ownFrame);
}
