#pragma once

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;
class RigidBody;

// Holds the rigid body on this object to connectedBody, or to the world when that is empty.
// The anchor and axis are in this object's local space. The connected side is measured where
// the bodies stand when the joint is first built, so the pose a ragdoll template is made in is
// its rest pose. The two bodies do not collide with each other unless enableCollision is set.
// The joint is built once both bodies are in the world, and rebuilt whenever one comes back.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    void Fields(FieldVisitor& v) override;

    RigidBody* ConnectedBody() const;
    void SetConnectedBody(RigidBody* body);

    // True while the joint holds its bodies together in the simulation.
    bool IsBuilt() const { return constraint != nullptr; }
    // Where the anchor is now as this body carries it, and as the connected body (or the world)
    // carries it; the two part only while the joint is strained.
    glm::vec3 WorldAnchor() const;
    glm::vec3 ConnectedWorldAnchor() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

    // Checks the joint's own fields; false with the reason when they make no joint.
    virtual bool Check(std::string& problem) const;
    // The axis that, besides `axis`, fixes the joint's frame (it is made square to `axis`).
    virtual glm::vec3 SecondaryAxis() const;
    // The Bullet constraint between the connected side and this body. Each frame's x axis is
    // `axis` and its z axis the secondary axis, placed at the anchor.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(
        btRigidBody& connected, btRigidBody& own, const btTransform& connectedFrame,
        const btTransform& ownFrame) const = 0;

public:
    // Read when the joint is built (when it and its bodies enter the world).
    glm::vec3 anchor{0.0f};            // this object's local space
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // this object's local space
    bool enableCollision = false;

private:
    friend class PhysicsWorld;

    // Fixes the joint frame in both objects' frames from where they stand now.
    void TakeFrames(const RigidBody* connected);
    glm::quat FrameBasis() const;

    ObjectRef<RigidBody> connectedBody;
    std::unique_ptr<btTypedConstraint> constraint;
    RigidBody* builtOwn = nullptr;  // the bodies it holds, while built
    RigidBody* builtConnected = nullptr;
    bool registered = false;  // known to the physics world
    bool framesTaken = false;
    bool reported = false;  // why it cannot be built was reported
    // The joint frame in this object's frame, and in the connected object's (or the world's).
    glm::vec3 ownFramePosition{0.0f};
    glm::quat ownFrameRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 connectedFramePosition{0.0f};
    glm::quat connectedFrameRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
