/*
 * Checks how a camera maps between world points, screen pixels and rays on the default 1080 by
 * 1920 logical screen. A screen point carries the pixel in x and y, counted from the bottom left,
 * and the depth ahead of the camera in z. The helper puts posed cameras into the fixture's world;
 * the tests project points through them, turn pixels back into rays and world points, and ask
 * which camera is the main one.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

class CameraTest : public WorldFixture {
protected:
    Camera& MakeCamera(glm::vec3 position, glm::vec3 euler) {
        SceneObject& object = Create("Camera");
        object.SetPosition(position);
        object.SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, RightIsRightAndUpIsUpLookingAlongForward) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    const glm::vec3 centre = camera.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 540.0f, 0.01f);
    EXPECT_NEAR(centre.y, 960.0f, 0.01f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 10}).x, 540.0f);  // +x on the right
    EXPECT_GT(camera.WorldToScreenPoint({0, 1, 10}).y, 960.0f);  // +y up, origin bottom left
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0.0f);    // behind
    // The middle of the screen looks straight ahead.
    const Ray ray = camera.ScreenPointToRay({540, 960, 0});
    EXPECT_NEAR(glm::dot(ray.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    // The ray starts on the near plane, not at the eye; for an unturned camera at the origin that
    // is z = nearClip.
    EXPECT_NEAR(ray.origin.z, camera.nearClip, 1e-4f);
}

struct ScreenCase {
    glm::vec3 cameraPosition;
    glm::vec3 cameraEuler;
    glm::vec3 screen;  // x, y pixels; z depth
};

TEST_F(CameraTest, ScreenPointToRayAndWorldToScreenPointAreInverse) {
    // The unturned camera takes the centre, the bottom left corner and the last pixel; the other
    // three cases move it and add pitch, then yaw, then roll.
    const ScreenCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {540, 960, 5}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 20}},
        {{0, 0, 0}, {0, 0, 0}, {1079, 1919, 1}},
        {{0, 10, -4}, {26.795f, 0, 0}, {200, 1500, 12}},
        {{3, 1.6f, 7}, {10, 135, 0}, {900, 300, 50}},
        {{-2, 4, 1}, {-30, -70, 15}, {100, 1800, 3}},
    };
    for (const ScreenCase& c : cases) {
        Camera& camera = MakeCamera(c.cameraPosition, c.cameraEuler);
        const Ray ray = camera.ScreenPointToRay(c.screen);
        // Every point along the ray lands on the same pixel.
        for (float distance : {1.0f, 10.0f, 100.0f}) {
            const glm::vec3 back = camera.WorldToScreenPoint(ray.GetPoint(distance));
            EXPECT_NEAR(back.x, c.screen.x, 0.05f);
            EXPECT_NEAR(back.y, c.screen.y, 0.05f);
        }
        // And a world point at a depth comes back to the pixel and the depth.
        const glm::vec3 point = camera.ScreenToWorldPoint(c.screen);
        const glm::vec3 again = camera.WorldToScreenPoint(point);
        EXPECT_NEAR(again.x, c.screen.x, 0.05f);
        EXPECT_NEAR(again.y, c.screen.y, 0.05f);
        EXPECT_NEAR(again.z, c.screen.z, 1e-3f * c.screen.z);
        world->Destroy(&camera.Object());
        Step();
    }
}

TEST_F(CameraTest, TheMainCameraIsTheFirstLiveOneMarkedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& side = MakeCamera({}, {});
    // A new camera counts as main unless told otherwise: the second one below is never marked.
    side.isMain = false;
    Camera& main = MakeCamera({}, {});
    EXPECT_EQ(Camera::Main(), &main);
    main.Object().SetActive(false);
    // The side camera is still active, but an unmarked one does not step in.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, TheAspectFollowsTheDisplay) {
    Camera& camera = MakeCamera({}, {});
    // The size changes after the camera was made, so the projection must follow the display as it
    // is now: the middle moves from 540 to 1920 / 2 = 960.
    Screen().SetLogicalSize(1920, 1080);
    EXPECT_GT(camera.WorldToScreenPoint({0, 0, 10}).x, 959.0f);
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 10}).x, 960.0f, 0.01f);
}

}  // namespace
