#include "platform/physics/HingeJoint.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <glm/trigonometric.hpp>

#include "platform/physics/PhysicsLog.h"

void HingeJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    STAGESTRIKE_FIELD(v, useLimits);
    STAGESTRIKE_FIELD(v, minAngle);
    STAGESTRIKE_FIELD(v, maxAngle);
}

bool HingeJoint::Check(std::string& problem) const {
    if (!Joint::Check(problem)) {
        return false;
    }
    if (useLimits && !(minAngle >= -180.0f && minAngle <= maxAngle && maxAngle <= 180.0f)) {
        problem = "limits " + PhysicsLog::Number(minAngle) + " to " + PhysicsLog::Number(maxAngle) +
                  " must lie within -180 to 180 degrees, min before max";
        return false;
    }
    return true;
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& connected,
                                                              btRigidBody& own,
                                                              const btTransform& connectedFrame,
                                                              const btTransform& ownFrame) const {
    // Bullet hinges about the frame's z axis; a quarter turn about y brings our x axis there.
    const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto joint =
        std::make_unique<btHingeConstraint>(connected, own, connectedFrame * toZ, ownFrame * toZ);
    if (useLimits) {
        // Bullet measures the connected side against this one, the other way round from ours.
        joint->setLimit(glm::radians(-maxAngle), glm::radians(-minAngle));
    }
    return joint;
}
