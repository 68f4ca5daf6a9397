/*
 * Drives the aim with injected pointer presses, drags and releases, steps the world and reads the
 * angles of the aim pivot. A press becomes a ray from the camera, the ray gives a target angle in
 * TempEuler, and the pivot follows that target within a window around the character's facing. Some
 * tests write TempEuler themselves to check the following and the window without a pointer.
 * Injected input shows its effect after the next Step, so each press or drag is followed by one.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/GameplayFixture.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Image.h"
#include "support/FullScreenImage.h"

namespace {

// The character faces +z with the stage pitch; the camera and the aim pivot ride on it.
class AimTest : public GameplayFixture {
protected:
    // Rotation speed zero keeps the character's facing where it is put, so the tests can measure
    // from yaw 0 and pitch 26.795. The closing Step lets the camera and the pivot take that facing
    // before a test reads them.
    void SetUp() override {
        GameplayFixture::SetUp();
        character->CameraRotateSpeed = 0.0f;
        character->Object().SetEulerAngles({26.795f, 0.0f, 0.0f});
        SetControls(true);
        Step();
    }

    glm::vec3 Aim() const { return firePoint->EulerAngles(); }

    // Degrees from a to b the short way round, signed.
    static float Towards(float a, float b) {
        // AngleLerp does not wrap its result, so the difference keeps its sign: from 0 to 342 it
        // gives -18, and from 350 to 10 it gives 370 - 350 = 20.
        return GameManager::AngleLerp({a, 0, 0}, {b, 0, 0}, 1).x - a;
    }

    SceneObject& Wall(float z) {
        SceneObject& wall = Create("Wall");
        wall.SetPosition({0, 0, z});
        wall.AddComponent<BoxCollider>().SetSize({200, 200, 1});
        return wall;
    }
};

TEST_F(AimTest, TheAimRayGoesThroughAFixedHeightInTheUpperHalfAndIsLiftedInTheLower) {
    struct Case {
        float pointerY, rayY;
    };
    // Below the middle the lift is 400 * (0.5 - y / 1920) * 0.5: 100 at the bottom and 50 at 480.
    // It shrinks to nearly nothing just under the middle, while from 960 up the ray jumps to 1440.
    const Case cases[] = {
        {1200.0f, 1440.0f},
        {1900.0f, 1440.0f},
        {960.0f, 1440.0f},  // three quarters of 1920
        {0.0f, 100.0f},     // a quarter of the lift
        {480.0f, 530.0f},
        {959.0f, 959.0f + 400.0f * (1.0f / 1920.0f * 0.5f)},  // barely moved below the middle
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(aim->AimScreenPoint({300.0f, c.pointerY, 0.0f}).y, c.rayY, 1e-3f) << c.pointerY;
        EXPECT_EQ(aim->AimScreenPoint({300.0f, c.pointerY, 0.0f}).x, 300.0f);
    }
}

TEST_F(AimTest, APressTurnsThePivotAtOnceToWhereTheAimRayMeetsTheWorld) {
    Wall(30.0f);
    Step();
    Input().InjectDown({700.0f, 1300.0f});
    Step();
    RaycastHit hit;
    // The press at 1300 is in the upper half, so the expected ray goes through 1440 instead.
    const Ray ray = camera->ScreenPointToRay({700.0f, 1440.0f, 0.0f});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    const glm::vec3 expected = glm::normalize(hit.point - firePoint->Position());
    // Both vectors have length one, so this allows the pivot to be off by about a quarter of a
    // degree.
    EXPECT_GT(glm::dot(firePoint->Forward(), expected), 0.99999f);
}

TEST_F(AimTest, APressThatBeginsOnAWidgetTakingPressesNeverAims) {
    Wall(30.0f);
    // A full-screen widget, as the menu's "TAP TO PLAY" background or a HUD button under the
    // finger; the same widget without press-taking lets the press through to the aim.
    Image& image = FullScreenImage(*world);
    for (const bool takesPresses : {true, false}) {
        SCOPED_TRACE(takesPresses);
        image.raycastTarget = takesPresses;
        // Lifting the finger first makes the second round start with a new press, as the first
        // round ends with the pointer still held.
        Input().InjectUp({540.0f, 960.0f});
        Step(30);  // the aim settles back
        const glm::vec3 before = Aim();
        Input().InjectDown({900.0f, 1300.0f});
        Step();
        for (int i = 1; i <= 10; ++i) {  // and drags, still held
            Input().InjectMove({900.0f - 40.0f * i, 1300.0f});
            Step();
        }
        const float turned = glm::length(Aim() - before);
        if (takesPresses) {
            EXPECT_LT(turned, 1e-3f);
        } else {
            EXPECT_GT(turned, 1.0f);
        }
    }
}

TEST_F(AimTest, APressIntoNothingAimsAtTheFarEndOfTheRay) {
    Input().InjectDown({400.0f, 1500.0f});
    Step();
    const Ray ray = camera->ScreenPointToRay({400.0f, 1440.0f, 0.0f});
    // With no wall in the scene the ray ends at its full length. The direction is taken from the
    // pivot to that point, which differs slightly from the ray's own because the pivot is not at
    // the camera.
    const glm::vec3 far = ray.GetPoint(aim->RayMaxLength);
    EXPECT_GT(glm::dot(firePoint->Forward(), glm::normalize(far - firePoint->Position())),
              0.99999f);
}

TEST_F(AimTest, DraggingAcrossTheScreenAsksForMoreYawThanTheWindowAllows) {
    Input().InjectDown({0.0f, 1500.0f});
    Step();
    // Thirty moves of 36 pixels cross the full width of 1080. The limits are checked after each of
    // them, so even a passing overshoot fails.
    for (int i = 1; i <= 30; ++i) {
        Input().InjectMove({1080.0f * i / 30.0f, 1500.0f});
        Step();
        const float yaw = Towards(0.0f, Aim().y);
        ASSERT_LE(yaw, 18.0f + 1e-3f) << "frame " << i;
        ASSERT_GE(yaw, -18.0f - 1e-3f) << "frame " << i;
    }
    // Held still, the aim stays where the last drag left it, just inside the window.
    Advance(0.5f);
    EXPECT_NEAR(Towards(0.0f, Aim().y), 18.0f, 0.2f);
}

TEST_F(AimTest, ThePitchStaysBetween21UpAnd18DownOfTheFacing) {
    struct Case {
        float dragTo, expected;
    };
    // Pointer y grows upwards while pitch grows downwards: dragging to 0 ends at 44.795, dragging
    // to 1920 at 5.795.
    for (const Case c : {Case{0.0f, 26.795f + 18.0f}, Case{1920.0f, 26.795f - 21.0f}}) {
        Input().InjectDown({540.0f, 960.0f});
        Step();
        for (int i = 1; i <= 20; ++i) {
            Input().InjectMove({540.0f, 960.0f + (c.dragTo - 960.0f) * i / 20.0f});
            Step();
        }
        Advance(0.5f);
        EXPECT_NEAR(Aim().x, c.expected, 0.05f) << "dragging to " << c.dragTo;
        Input().InjectUp({540.0f, c.dragTo});
        Step();
    }
}

TEST_F(AimTest, ThePivotClosesAShareOfTheRemainingAnglePerFrame) {
    struct Case {
        float frameTime, share;
    };
    // The share is 25 times the frame time, held at 1. A sixtieth of a second closes 0.417 of the
    // 10 degrees, about 4.17; a tenth would give 2.5, and without the limit the pivot would swing
    // past its target.
    for (const Case c :
         {Case{1.0f / 60.0f, 25.0f / 60.0f}, Case{1.0f / 25.0f, 1.0f}, Case{1.0f / 10.0f, 1.0f}}) {
        // Pivot and target are both set again, since the step of the case before has moved the
        // pivot.
        firePoint->SetEulerAngles({26.795f, 0.0f, 0.0f});
        aim->TempEuler = {26.795f, 10.0f, 0.0f};
        Step(1, c.frameTime);
        EXPECT_NEAR(Aim().y, 10.0f * c.share, 1e-3f) << c.frameTime;
    }
}

TEST_F(AimTest, ReleasingLeavesTheAimOrSendsItBackToRest) {
    for (const bool returns : {false, true}) {
        aim->FirePointReturnDefaultPosRotActive = returns;
        aim->FirePointStartRot = {0.0f, 5.0f, 0.0f};
        Input().InjectDown({540.0f, 1500.0f});
        Step();
        Input().InjectMove({640.0f, 1500.0f});
        Step();
        Input().InjectUp({640.0f, 1500.0f});
        // Taken before the step that handles the release, so it holds the target the drag left.
        const glm::vec3 before = aim->TempEuler;
        Step();
        if (returns) {
            // The rest rotation counts from the facing: yaw 0 + 5 and pitch 26.795 + 0.
            EXPECT_NEAR(aim->TempEuler.y, 5.0f, 1e-3f);
            EXPECT_NEAR(aim->TempEuler.x, 26.795f, 1e-3f);
        } else {
            EXPECT_EQ(aim->TempEuler, before);
        }
    }
}

TEST_F(AimTest, WhileTheScenePinsTheAimOnlyAPressTurnsItEvenOutsideTheWindow) {
    aim->MaxHorizontalClamp = 5.0f;
    aim->isMovingPlayer = true;
    // The press is far to the right, so the angle it asks for is well beyond the window of 5
    // degrees set above.
    Input().InjectDown({1000.0f, 1500.0f});
    Step();
    const float snapped = Towards(0.0f, Aim().y);
    EXPECT_GT(snapped, 10.0f) << "the snap aims at the touched point";
    Input().InjectMove({100.0f, 1500.0f});
    Advance(0.3f);
    EXPECT_NEAR(Towards(0.0f, Aim().y), snapped, 1e-3f) << "drags change nothing";
    Input().InjectUp({100.0f, 1500.0f});
    Step();

    aim->isMovingPlayer = false;
    Advance(0.5f);
    EXPECT_NEAR(Towards(0.0f, Aim().y), 5.0f, 0.05f) << "the window holds once steering is back";
}

TEST_F(AimTest, TheWindowWorksAcrossTheSeam) {
    character->Object().SetEulerAngles({26.795f, 350.0f, 0.0f});
    Step();  // the camera, and the pivot on it, take the new facing
    struct Case {
        float wanted, expected;
    };
    // Around a facing of 350 the window runs from 332 to 368. A wish for 20 means 380, which is
    // held at 368, the same direction as 8.
    for (const Case c : {Case{340.0f, 340.0f}, Case{5.0f, 5.0f}, Case{20.0f, 8.0f}}) {
        aim->TempEuler = {26.795f, c.wanted, 0.0f};
        // A frame of a tenth of a second closes the whole angle, so one step shows the held target
        // itself.
        Step(1, 0.1f);
        EXPECT_NEAR(Towards(c.expected, Aim().y), 0.0f, 1e-2f) << c.wanted;
    }
}

TEST_F(AimTest, NothingMovesWhileControlsAreOff) {
    SetControls(false);
    const glm::vec3 before = Aim();
    Input().InjectDown({1000.0f, 1500.0f});
    Step();
    Input().InjectMove({100.0f, 1500.0f});
    Step();
    EXPECT_EQ(Aim(), before);
    EXPECT_FALSE(aim->Pressed);
}

}  // namespace
