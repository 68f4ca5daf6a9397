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
    SetControls(true);
    ASSERT_TRUE(WalkToEnd());
    int frames = 0;
    character->MovePath();
    while (character->IsMoveable && frames++ < 600) {
        Step();
        // The camera moved after the sign turned in this frame; it faces where the camera was.
        const glm::vec3 towards = glm::normalize(camera->Object().Position() - sign.Position());
        ASSERT_GT(glm::dot(sign.Forward(), towards), 0.99f) << "frame " << frames;
        EXPECT_NEAR(sign.Up().y, std::sqrt(1.0f - sign.Forward().y * sign.Forward().y), 1e-3f)
            << "no roll: world up stays up";
    }
    EXPECT_EQ(sign.Position(), glm::vec3(-8, 2, 16)) << "it turns in place";
}

}  // namespace
