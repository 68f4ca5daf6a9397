#pragma once

#include <glm/vec3.hpp>

// What a renderer implements to show the physics shapes (--debug-draw). PhysicsWorld hands it
// the outlines of every collider, coloured by state (static, moving, asleep, trigger), and the
// frames and limits of joints, as line segments in world space.
class PhysicsDebugDraw {
public:
    virtual ~PhysicsDebugDraw() = default;
    // colour is linear RGB, each 0 to 1.
    virtual void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) = 0;
};
