#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/GameManager.h"

namespace {

struct ClampCase {
    float angle, min, max, expected;
};

class ClampAngleTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampAngleTest, HoldsTheAngleInsideTheArcAcrossTheSeam) {
    const ClampCase c = GetParam();
    EXPECT_NEAR(GameManager::ClampAngle(c.angle, c.min, c.max), c.expected, 1e-3f)
        << "angle " << c.angle << " between " << c.min << " and " << c.max;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampAngleTest,
    ::testing::Values(
        // A window across the seam.
        ClampCase{350.0f, -10.0f, 10.0f, 350.0f}, ClampCase{20.0f, -10.0f, 10.0f, 10.0f},
        ClampCase{200.0f, -10.0f, 10.0f, 350.0f}, ClampCase{5.0f, -10.0f, 10.0f, 5.0f},
        // The pitch lock of the character: a tenth of a degree above the stage pitch.
        ClampCase{10.0f, 26.795f, 26.895f, 26.795f}, ClampCase{26.85f, 26.795f, 26.895f, 26.85f},
        // A facing of 350 with a window of -18 to +18.
        ClampCase{340.0f, 332.0f, 368.0f, 340.0f}, ClampCase{5.0f, 332.0f, 368.0f, 5.0f},
        ClampCase{20.0f, 332.0f, 368.0f, 8.0f},
        // Strict comparisons: a bound is replaced by itself, reduced into [0, 360).
        ClampCase{-10.0f, -10.0f, 10.0f, 350.0f}, ClampCase{10.0f, -10.0f, 10.0f, 10.0f},
        // Inputs far outside one turn are reduced first.
        ClampCase{725.0f, 0.0f, 10.0f, 5.0f}, ClampCase{-715.0f, 0.0f, 10.0f, 5.0f}));

TEST(AngleLerpTest, TakesTheShorterArcPerComponentWithoutWrapping) {
    struct Case {
        glm::vec3 start, finish;
        float t;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {{350, 0, 0}, {10, 0, 0}, 0.5f, {360, 0, 0}},
        {{350, 0, 0}, {10, 0, 0}, 2.0f, {370, 0, 0}},   // t is clamped to 1
        {{350, 0, 0}, {10, 0, 0}, -1.0f, {350, 0, 0}},  // and to 0
        {{10, 20, 30}, {350, 200, 30}, 1.0f, {-10, 200, 30}},
        {{0, 0, 0}, {180, 181, 0}, 1.0f, {180, -179, 0}},  // exactly half a turn goes forward
        {{0, 0, 0}, {1000, 0, 0}, 1.0f, {-80, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 result = GameManager::AngleLerp(c.start, c.finish, c.t);
        EXPECT_LT(glm::distance(result, c.expected), 1e-3f)
            << "from " << c.start.x << "," << c.start.y << "," << c.start.z << " to " << c.finish.x
            << "," << c.finish.y << "," << c.finish.z << " by " << c.t << " gave " << result.x
            << "," << result.y << "," << result.z;
    }
}

}  // namespace
