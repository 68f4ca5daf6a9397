#include "gameplay/DampedStep.h"

#include <algorithm>

#include <glm/geometric.hpp>

glm::vec3 DampedStep(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A polynomial fit of exp(-x), good to a fraction of a percent for the steps a frame takes.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    glm::vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    if (length > maxChange && length > 0.0f) {
        change *= maxChange / length;
    }
    const glm::vec3 clampedTarget = current - change;

    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    glm::vec3 out = clampedTarget + (change + temp) * k;

    // Never step past the target: land on it and stop.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = glm::vec3(0.0f);
    }
    return out;
}
