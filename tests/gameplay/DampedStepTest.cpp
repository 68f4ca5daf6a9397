/*
 * Drives DampedStep as a frame loop would, feeding the returned position into the next call. The
 * velocity belongs to the caller and is changed by the step, so a run of calls must pass the same
 * variable back in. The cases cover a long approach, the length limit of a single call, a step
 * that would overshoot and a smooth time of zero.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/DampedStep.h"

namespace {

TEST(DampedStepTest, ConvergesOnTheTargetWithoutPassingIt) {
    glm::vec3 position(0.0f);
    glm::vec3 velocity(0.0f);
    const glm::vec3 target(10.0f, 0.0f, 0.0f);
    float previous = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        position = DampedStep(position, target, velocity, 0.3f, 100.0f, 1.0f / 60.0f);
        ASSERT_LE(position.x, target.x) << "frame " << frame;
        ASSERT_GE(position.x, previous) << "frame " << frame;
        previous = position.x;
    }
    EXPECT_NEAR(position.x, target.x, 1e-3f);
}

TEST(DampedStepTest, NeverMovesFasterThanTheLimitAllows) {
    // With a tiny smooth time the step is limited by maxSpeed x smoothTime per call.
    glm::vec3 position(0.0f);
    glm::vec3 velocity(0.0f);
    const glm::vec3 target(0.0f, 0.0f, 100.0f);
    const float smoothTime = 0.01f;
    const float maxSpeed = 400.0f;
    // At 400 x 0.01 = 4 units per call, ten calls cover about 40 of the 100 units at most, so the
    // point is still under way in the last frame.
    for (int frame = 0; frame < 10; ++frame) {
        const glm::vec3 before = position;
        position = DampedStep(position, target, velocity, smoothTime, maxSpeed, 1.0f / 60.0f);
        EXPECT_LE(glm::distance(before, position), maxSpeed * smoothTime * 1.0001f);
        EXPECT_GT(glm::distance(before, position), 0.0f);
    }
}

TEST(DampedStepTest, AStepThatWouldOvershootLandsOnTheTargetAndStops) {
    // A large carried velocity towards the target would carry the point past it.
    glm::vec3 velocity(1000.0f, 0.0f, 0.0f);
    const glm::vec3 target(1.0f, 0.0f, 0.0f);
    // Undamped, 1000 units per second for 0.1 seconds would cover 100 units, while the target is 1
    // unit away.
    const glm::vec3 out = DampedStep(glm::vec3(0.0f), target, velocity, 0.5f, 1000.0f, 0.1f);
    EXPECT_EQ(out, target);
    EXPECT_EQ(velocity, glm::vec3(0.0f));
}

TEST(DampedStepTest, AZeroSmoothTimeIsTreatedAsTheSmallestOne) {
    glm::vec3 velocityA(0.0f);
    glm::vec3 velocityB(0.0f);
    const glm::vec3 target(3.0f, 0.0f, 0.0f);
    const glm::vec3 a = DampedStep(glm::vec3(0.0f), target, velocityA, 0.0f, 5.0f, 0.02f);
    const glm::vec3 b = DampedStep(glm::vec3(0.0f), target, velocityB, 0.0001f, 5.0f, 0.02f);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(std::isfinite(a.x));
}

}  // namespace
