#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "gameplay/CameraShake.h"
#include "gameplay/GameplayFixture.h"
#include "weapons/Explation.h"

namespace {

// A barrel goes off in front of the character while the player presses to aim.
class CameraShakeTest : public GameplayFixture {
protected:
    struct Seen {
        glm::quat aim;           // the aim pivot a few frames after the press
        Ray ray;                 // the camera's ray through a screen point during the shake
        bool drawnViewMoved;     // the view drawn differed from the camera's own during the shake
        bool stillAfterASecond;  // the drawn view is the camera's own again
    };

    Seen Play(bool withShake) {
        if (withShake) {
            camera->Object().AddComponent<CameraShake>();
        }
        character->CameraRotateSpeed = 0.0f;
        character->Object().SetEulerAngles({26.795f, 0.0f, 0.0f});
        SceneObject& wall = Create("Wall");
        wall.SetPosition({0, 0, 30});
        wall.AddComponent<BoxCollider>().SetSize({200, 200, 1});
        SceneObject& barrel = Create("Barrel");
        barrel.SetPosition({1.0f, 0.6f, 8.0f});
        Explation& explosive = barrel.AddComponent<Explation>();
        SetControls(true);
        Step();

        explosive.Explasion();
        Step(3);
        Seen seen{};
        seen.drawnViewMoved = camera->DrawViewMatrix() != camera->ViewMatrix();
        Input().InjectDown({700.0f, 1300.0f});
        Step(4);
        seen.aim = firePoint->Rotation();
        seen.ray = camera->ScreenPointToRay({200.0f, 300.0f, 0.0f});
        Advance(1.0f);
        seen.stillAfterASecond = camera->DrawViewMatrix() == camera->ViewMatrix();
        return seen;
    }
};

TEST_F(CameraShakeTest, AnExplosionShakesOnlyTheDrawnViewAndDiesAway) {
    const Seen shaken = Play(true);
    EXPECT_TRUE(shaken.drawnViewMoved);
    EXPECT_TRUE(shaken.stillAfterASecond);

    // The same play in a fresh world without the shake aims and casts exactly the same.
    TearDown();
    world = std::make_unique<World>();
    SetUp();
    const Seen still = Play(false);
    EXPECT_FALSE(still.drawnViewMoved);
    EXPECT_EQ(shaken.aim, still.aim);
    EXPECT_EQ(shaken.ray.origin, still.ray.origin);
    EXPECT_EQ(shaken.ray.direction, still.ray.direction);
}

TEST_F(CameraShakeTest, AFarExplosionShakesLessAndOneOutOfReachNotAtAll) {
    CameraShake& shake = camera->Object().AddComponent<CameraShake>();
    const glm::vec3 eye = camera->Object().Position();
    shake.Explosion(eye + glm::vec3(0, 0, 5));
    const float near = shake.Strength();
    shake.Explosion(eye + glm::vec3(0, 0, 30));  // weaker: the stronger shake goes on
    EXPECT_EQ(shake.Strength(), near);

    CameraShake& other = Create("Other").AddComponent<CameraShake>();
    other.Explosion(other.Object().Position() + glm::vec3(0, 0, 30));
    EXPECT_GT(near, other.Strength());
    EXPECT_GT(other.Strength(), 0.0f);
    CameraShake& far = Create("Far").AddComponent<CameraShake>();
    far.Explosion(far.Object().Position() + glm::vec3(0, 0, far.ReachDistance + 1.0f));
    EXPECT_EQ(far.Strength(), 0.0f);
}

}  // namespace
