#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

class btCollisionShape;
class RigidBody;

// A shape that takes part in physics. On an object with a rigid body, or under one, it is part
// of that body's shape; otherwise it is static (a wall, the ground). A trigger does not push
// anything: it reports the colliders that enter it. Disabling the component takes it out of the
// world and enabling it puts it back. Sizes are in the object's local units: the object's scale
// applies when the collider enters the world.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    void Fields(FieldVisitor& v) override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);
    glm::vec3 Center() const { return center; }
    // The shape's middle in the object's local space.
    void SetCenter(const glm::vec3& local);

    // The body this collider moves with; null for a static collider or one out of the world.
    RigidBody* AttachedRigidbody() const { return attachedBody; }
    // True while the collider takes part in the simulation, or joins it at the next physics
    // update (it was just enabled, or its body just went).
    bool IsInWorld() const { return inWorld || pending; }

    // The shape's middle in world space.
    glm::vec3 WorldCenter() const;

    // Whether a world point lies inside the shape (as it was when it entered the world).
    bool ContainsPoint(const glm::vec3& worldPoint) const;

    // Creation order, which orders query results.
    uint32_t Serial() const { return serial; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

    // The Bullet shape for the given (absolute) object scale, or null with the reason why the
    // sizes make no shape.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale,
                                                        std::string& problem) const = 0;
    // Whether a point, relative to the scaled centre in the object's unscaled frame, is inside.
    virtual bool ContainsLocalPoint(const glm::vec3& point, const glm::vec3& scale) const = 0;
    // Sizes changed: a collider in the world is rebuilt.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger = false;
    glm::vec3 center{0.0f};

    uint32_t serial;
    std::unique_ptr<btCollisionShape> shape;  // built when the collider enters the world
    glm::vec3 builtScale{1.0f};               // the object scale the shape was built for
    RigidBody* attachedBody = nullptr;        // while in the world
    int childIndex = 0;                       // position within the attached body's shape
    int slot = -1;         // index into the world's list of colliders without a body
    bool inWorld = false;  // part of the simulation now
    bool pending = false;  // waiting to enter at the next physics update
};
