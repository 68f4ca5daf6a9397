#pragma once

#include "platform/physics/Joint.h"

// A hinge, for elbows and knees: the body turns about `axis` only, within minAngle to maxAngle
// degrees of its rest pose when useLimits is set (positive turns by the right-hand rule about
// the axis).
class HingeJoint final : public Joint {
public:
    STAGESTRIKE_COMPONENT(HingeJoint)

    void Fields(FieldVisitor& v) override;

    bool useLimits = false;
    float minAngle = -90.0f;  // degrees, -180 to maxAngle
    float maxAngle = 90.0f;   // degrees, up to 180

protected:
    bool Check(std::string& problem) const override;
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                      const btTransform& connectedFrame,
                                                      const btTransform& ownFrame) const override;
};
