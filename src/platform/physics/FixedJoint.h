#pragma once

#include "platform/physics/Joint.h"

// Holds the body rigidly where it stands relative to the connected body (or the world).
class FixedJoint final : public Joint {
public:
    STAGESTRIKE_COMPONENT(FixedJoint)

protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& connected, btRigidBody& own,
                                                      const btTransform& connectedFrame,
                                                      const btTransform& ownFrame) const override;
};
