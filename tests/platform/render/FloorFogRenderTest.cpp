#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace {

// A wide floor seen from eye height, looking down the floor: fog starts 10 m away, so the
// bottom of the frame is clear of it and the far floor is not.
class FloorFogRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RenderSettings& look = world->Subsystem<RenderSettings>();
        look.fogEnabled = true;
        look.fogColor = {0.1f, 0.2f, 0.9f, 1.0f};
        look.fogStart = 10.0f;
        look.fogEnd = 60.0f;
        SceneObject& eye = Create("Camera");
        eye.SetPosition({0, 1.7f, 0});
        eye.SetEulerAngles({12, 0, 0});
        eye.AddComponent<Camera>();
        SceneObject& floor = Create("Floor");
        floor.SetLocalScale({20, 1, 20});
        floor.AddComponent<MeshRenderer>().mesh = "Plane";
    }
    glm::vec3 ColourAt(const Frame& frame, glm::vec3 floorPoint) {
        const glm::vec3 s = Camera::Main()->WorldToScreenPoint(floorPoint);
        return frame.Mean(static_cast<int>(s.x) - 3, static_cast<int>(s.y) - 3, 6, 6);
    }
};

// The near rows are drawn without fog and the far ones with it: the floor must look the same
// as fog worked out for every pixel, untouched near the eye and tinted from the fog's start on.
TEST_F(FloorFogRenderTest, OnlyTheFloorBeyondTheFogStartIsTinted) {
    const glm::vec3 fog = glm::vec3(world->Subsystem<RenderSettings>().fogColor);
    const glm::vec3 near{0, 0, 4};
    const glm::vec3 justPastStart{0, 0, 14};
    const glm::vec3 far{0, 0, 40};
    const glm::vec3 farToTheSide{-8, 0, 30};
    Render();
    const Frame fogged = Capture();
    world->Subsystem<RenderSettings>().fogEnabled = false;
    Render();
    const Frame clear = Capture();
    EXPECT_NEAR(ColorDistance(ColourAt(fogged, near), ColourAt(clear, near)), 0.0f, 0.01f);
    for (const glm::vec3& point : {justPastStart, far, farToTheSide}) {
        const float tinted = ColorDistance(ColourAt(fogged, point), fog);
        const float untinted = ColorDistance(ColourAt(clear, point), fog);
        // Fog pulls a point towards its colour by (distance - start) / (end - start).
        const float amount = (glm::length(point - glm::vec3(0, 1.7f, 0)) - 10.0f) / 50.0f;
        EXPECT_NEAR(tinted, untinted * (1.0f - amount), 0.03f) << point.x << " " << point.z;
    }
}

}  // namespace
