/*
 * Checks that a prop with LookAtCamera stays turned to the camera, without roll, while the
 * character walks between two stages.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/GameplayFixture.h"
#include "gameplay/LookAtCamera.h"

namespace {

class LookAtCameraTest : public GameplayFixture {};

TEST_F(LookAtCameraTest, APropKeepsFacingTheCameraAsTheCharacterWalksBetweenStages) {
    BuildLevel({{{{0, 0, 0}, {0, 0, 8}}, 0}, {{{6, 0, 30}}, 1}});
    SceneObject& sign = Create("Sign");
    sign.SetPosition({-8, 2, 16});
    sign.AddComponent<LookAtCamera>();
    Step();
    int frames = 0;
    character->MovePath();
    // The cap keeps a walk that does not end from hanging the test.
    while (character->IsMoveable && frames++ < 600) {
        // The sign turns in the frame's ticks, before the walk moves the camera on.
        const glm::vec3 cameraBefore = camera->Object().Position();
        Step();
        const glm::vec3 towards = glm::normalize(cameraBefore - sign.Position());
        // A dot product of 0.99999 allows about a quarter of a degree.
        ASSERT_GT(glm::dot(sign.Forward(), towards), 0.99999f) << "frame " << frames;
        // Without roll, a forward y of 0.6 leaves an up y of 0.8.
        EXPECT_NEAR(sign.Up().y, std::sqrt(1.0f - sign.Forward().y * sign.Forward().y), 1e-3f)
            << "no roll: world up stays up";
    }
    EXPECT_EQ(sign.Position(), glm::vec3(-8, 2, 16)) << "it turns in place";
}

}  // namespace
