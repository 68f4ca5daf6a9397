#pragma once

#include "platform/physics/Joint.h"

// A ball joint with limits, for shoulders, hips and necks: the body twists about `axis` within
// lowTwistLimit to highTwistLimit, and swings away from it within swing1Limit about swingAxis
// and swing2Limit about the third axis. Angles in degrees, relative to the rest pose.
class CharacterJoint final : public Joint {
public:
    STAGESTRIKE_COMPONENT(CharacterJoint)

    void Fields(FieldVisitor& v) override;

    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};  // this object's local space
    float lowTwistLimit = -20.0f;           // degrees, -180 to highTwistLimit
    float highTwistLimit = 70.0f;           // degrees, up to 180
    float swing1Limit = 40.0f;              // degrees, 0 to 180
    float swing2Limit = 40.0f;              // degrees, 0 to 180

protected:
    bool Check(std::string& problem) const override;
    glm::vec3 SecondaryAxis() const override { return swingAxis; }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                      const btTransform& connectedFrame,
                                                      const btTransform& ownFrame) const override;
};
