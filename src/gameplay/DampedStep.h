#pragma once

#include <glm/vec3.hpp>

// A critically damped spring towards a target: the character's walk between waypoints. Moves
// `current` towards `target` over roughly `smoothTime` seconds without overshooting, never faster
// than `maxSpeed` (world units per second), and carries `velocity` (world units per second) from
// call to call. `dt` is the step in seconds. Returns the new position.
glm::vec3 DampedStep(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float dt);
