#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace {

// A post on a floor, seen from straight above, lit from the south at 60 degrees: its shadow
// lies on the floor to its north and nothing hides it from the camera.
class ShadowRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        world->Subsystem<RenderSettings>().fogEnabled = false;
        SceneObject& eye = Create("Camera");
        eye.SetPosition({0, 20, 0});
        eye.SetEulerAngles({90, 0, 0});
        eye.AddComponent<Camera>();
        SceneObject& sun = Create("Sun");
        sun.SetEulerAngles({60, 0, 0});
        light = &sun.AddComponent<DirectionalLight>();
        SceneObject& floor = Create("Floor");
        floor.AddComponent<MeshRenderer>().mesh = "Plane";
        SceneObject& post = Create("Post");
        post.SetPosition({0, 2, 0});
        post.SetLocalScale({1, 4, 1});
        post.AddComponent<MeshRenderer>().mesh = "Box";
    }
    float Brightness(glm::vec3 floorPoint) {
        const glm::vec3 s = Camera::Main()->WorldToScreenPoint(floorPoint);
        return glm::length(
            Capture().Mean(static_cast<int>(s.x) - 3, static_cast<int>(s.y) - 3, 6, 6));
    }
    DirectionalLight* light = nullptr;
};

TEST_F(ShadowRenderTest, TheShadowFallsAwayFromTheLightAndOnlyThere) {
    const glm::vec3 shadowSide{0, 0, 1.6f};
    const glm::vec3 sunnySide{0, 0, -1.6f};
    Render();
    const float shadowed = Brightness(shadowSide);
    const float sunny = Brightness(sunnySide);
    light->castShadows = false;
    Render();
    EXPECT_LT(shadowed, Brightness(shadowSide) * 0.7f);
    EXPECT_NEAR(sunny, Brightness(sunnySide), 0.02f);
}

TEST_F(ShadowRenderTest, EveryQualityLevelWithAShadowMapDrawsTheShadow) {
    for (int level = 0; level < Quality::Count(); ++level) {
        Quality::SetLevel(level);
        light->castShadows = true;
        Render();
        const float shadowed = Brightness({0, 0, 1.6f});
        light->castShadows = false;
        Render();
        EXPECT_LT(shadowed, Brightness({0, 0, 1.6f}) * 0.7f) << Quality::Current().name;
    }
}

}  // namespace
