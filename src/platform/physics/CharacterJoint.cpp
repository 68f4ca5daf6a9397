/*
 * Builds a Bullet cone-twist constraint from limits given in degrees. Check adds the swing axis
 * and the limits to what Joint already tests, and puts the reason for a refusal in problem.
 * MakeConstraint tests nothing itself, so it needs values that pass Check.
 */
#include "platform/physics/CharacterJoint.h"

#include <cmath>

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsLog.h"

void CharacterJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    STAGESTRIKE_FIELD(v, swingAxis);
    STAGESTRIKE_FIELD(v, lowTwistLimit);
    STAGESTRIKE_FIELD(v, highTwistLimit);
    STAGESTRIKE_FIELD(v, swing1Limit);
    STAGESTRIKE_FIELD(v, swing2Limit);
}

bool CharacterJoint::Check(std::string& problem) const {
    if (!Joint::Check(problem)) {
        return false;
    }
    if (!BulletMath::IsFinite(swingAxis) || glm::length(swingAxis) < 1e-6f) {
        problem = "swingAxis " + PhysicsLog::Vector(swingAxis) + " is not a direction";
        return false;
    }
    // NaN fails these comparisons, so the limits need no separate finite test. Equal twist limits
    // pass and give a span of 0.
    const bool twistOk =
        lowTwistLimit >= -180.0f && lowTwistLimit <= highTwistLimit && highTwistLimit <= 180.0f;
    const bool swingOk = swing1Limit >= 0.0f && swing1Limit <= 180.0f && swing2Limit >= 0.0f &&
                         swing2Limit <= 180.0f;
    if (!twistOk || !swingOk) {
        problem = "limits (twist " + PhysicsLog::Number(lowTwistLimit) + " to " +
                  PhysicsLog::Number(highTwistLimit) + ", swings " +
                  PhysicsLog::Number(swing1Limit) + " and " + PhysicsLog::Number(swing2Limit) +
                  ") must lie within -180 to 180 degrees, low before high, swings 0 or more";
        return false;
    }
    return true;
}

std::unique_ptr<btTypedConstraint> CharacterJoint::MakeConstraint(
    btRigidBody& connected, btRigidBody& own, const btTransform& connectedFrame,
    const btTransform& ownFrame) const {
    // Bullet's twist range is even about the rest pose; turning the connected frame to the
    // middle of ours makes it ours.
    const float middle = glm::radians(0.5f * (lowTwistLimit + highTwistLimit));
    // Half the width of the range: the default -20 to 70 has its middle at 25 and a span of 45,
    // and 25 - 45 and 25 + 45 give the limits back.
    const float span = glm::radians(0.5f * (highTwistLimit - lowTwistLimit));
    // Multiplying on the right turns the frame about its own x axis, the twist axis, and leaves
    // its origin in place.
    const btTransform turned =
        connectedFrame * btTransform(btQuaternion(btVector3(1, 0, 0), middle));
    // The connected body goes first, paired with the turned frame. The swing limits are half
    // widths too: 40 allows 40 degrees to either side.
    auto joint = std::make_unique<btConeTwistConstraint>(connected, own, turned, ownFrame);
    // Bullet's first swing is about the frame's z axis (the swing axis), the second about y.
    joint->setLimit(glm::radians(swing1Limit), glm::radians(swing2Limit), span);
    return joint;
}
