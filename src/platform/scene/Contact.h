#pragma once

#include <glm/vec3.hpp>

class Collider;
class RigidBody;
class SceneObject;

// What a component learns when one of its colliders starts touching another. The pointers are
// valid for the duration of the notification only.
struct Contact {
    Collider* otherCollider = nullptr;
    RigidBody* otherBody = nullptr;  // null when the other collider is static
    SceneObject* otherObject = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // points from the other collider towards this one
};
