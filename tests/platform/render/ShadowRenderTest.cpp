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
        floorRenderer = &floor.AddComponent<MeshRenderer>();
        floorRenderer->mesh = "Plane";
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
    MeshRenderer* floorRenderer = nullptr;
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

// What the camera cannot see is not drawn, but still throws its shadow into view.
TEST_F(ShadowRenderTest, ACasterOutOfViewIsNotDrawnButItsShadowIs) {
    light->castShadows = true;
    Render();
    const int drawn = renderer->LastFrame().drawCalls;
    const float sunny = Brightness({0, 0, -1.6f});
    // Above the camera to the south, out of its view; its shadow lands around the post.
    SceneObject& cloud = Create("Cloud");
    cloud.SetPosition({0, 24, -14});
    cloud.SetLocalScale({30, 1, 10});
    cloud.AddComponent<MeshRenderer>().mesh = "Sphere";
    Render();
    EXPECT_EQ(renderer->LastFrame().drawCalls, drawn + 1);  // in the shadow map only
    EXPECT_LT(Brightness({0, 0, -1.6f}), sunny * 0.7f);
}

// A box hanging well above a floor that casts nothing itself (as level floors do) shades the
// floor where the light carries its outline down to it, not right under itself.
TEST_F(ShadowRenderTest, AHangingCasterShadesTheFloorWhereItsShadowLands) {
    floorRenderer->castShadows = false;
    SceneObject& lamp = Create("Lamp");
    lamp.SetPosition({3, 3, 0});
    lamp.AddComponent<MeshRenderer>().mesh = "Box";
    const glm::vec3 landed{3, 0, 1.7f};
    const glm::vec3 below{3, 0, -0.2f};
    light->castShadows = true;
    Render();
    const float shadowed = Brightness(landed);
    const float underneath = Brightness(below);
    light->castShadows = false;
    Render();
    EXPECT_LT(shadowed, Brightness(landed) * 0.7f);
    EXPECT_NEAR(underneath, Brightness(below), 0.02f);
}

TEST_F(ShadowRenderTest, EveryQualityLevelWithAShadowMapDrawsTheShadow) {
    for (int level = 0; level < Quality::Count(); ++level) {
        world->Subsystem<Quality>().SetLevel(level);
        light->castShadows = true;
        Render();
        const float shadowed = Brightness({0, 0, 1.6f});
        light->castShadows = false;
        Render();
        EXPECT_LT(shadowed, Brightness({0, 0, 1.6f}) * 0.7f)
            << world->Subsystem<Quality>().Current().name;
    }
}

// The map is drawn again only when what it shows changes: a caster moved or swapped for another
// shape, or the light turned. Each change must move the shadow; a frame without one draws no
// caster and shows the same shadow.
TEST_F(ShadowRenderTest, TheShadowMapIsKeptWhileNothingMovesAndFollowsEveryChange) {
    SceneObject& post = *world->FindObject("Post");
    Render();
    const float shadowed = Brightness({0, 0, 1.6f});
    Render();
    EXPECT_EQ(renderer->LastFrame().shadowCasters, 0) << "nothing moved: the map is kept";
    EXPECT_NEAR(Brightness({0, 0, 1.6f}), shadowed, 0.02f);

    post.SetPosition({3, 2, 0});
    Render();
    EXPECT_GT(renderer->LastFrame().shadowCasters, 0);
    EXPECT_LT(Brightness({3, 0, 1.6f}), shadowed + 0.05f) << "the shadow went with the post";
    EXPECT_GT(Brightness({0, 0, 1.6f}), shadowed * 1.4f) << "and left its old place";

    // An upright ellipsoid in the box's place, of the same bounds: its shadow's far end is
    // rounded where the box's is square.
    post.GetComponent<MeshRenderer>()->mesh = "Sphere";
    Render();
    EXPECT_GT(renderer->LastFrame().shadowCasters, 0);
    EXPECT_GT(Brightness({3.4f, 0, 2.6f}), shadowed * 1.4f);

    // The sun turned to shine towards the east: the shadow now falls east of the post.
    light->Object().SetEulerAngles({60, 90, 0});
    Render();
    EXPECT_GT(renderer->LastFrame().shadowCasters, 0);
    EXPECT_LT(Brightness({4.4f, 0, 0}), shadowed + 0.05f);
    EXPECT_GT(Brightness({3, 0, 1.6f}), shadowed * 1.4f);
}

// A thick slab lit at a grazing angle with nothing above it, seen at a grazing angle too: every
// floor pixel should come out lit. Acne shows as pixels darkened by the slab's own depth, and as
// lit and shadowed pixels side by side.
class ShadowAcneRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        world->Subsystem<RenderSettings>().fogEnabled = false;
        eye = &Create("Camera");
        eye->SetPosition({0, 1.7f, -8});
        eye->AddComponent<Camera>();
        sun = &Create("Sun");
        light = &sun->AddComponent<DirectionalLight>();
        SceneObject& slab = Create("Slab");
        slab.SetPosition({0, -0.5f, 10});
        slab.SetLocalScale({60, 1, 60});
        slab.AddComponent<MeshRenderer>().mesh = "Box";
    }
    SceneObject* eye = nullptr;
    SceneObject* sun = nullptr;
    DirectionalLight* light = nullptr;
};

TEST_F(ShadowAcneRenderTest, ALitFloorAtAGrazingLightHasNoAcneAtAnyLevel) {
    struct Case {
        float sunElevation;
        float cameraPitch;
    };
    const Case cases[] = {{10.0f, 12.0f}, {25.0f, 20.0f}, {50.0f, 35.0f}};
    for (const Case& c : cases) {
        for (int level = 0; level < Quality::Count(); ++level) {
            SCOPED_TRACE(std::to_string(c.sunElevation) + " degrees, " +
                         Quality::Levels()[level].name);
            world->Subsystem<Quality>().SetLevel(level);
            eye->SetEulerAngles({c.cameraPitch, 20, 0});
            sun->SetEulerAngles({c.sunElevation, -35, 0});
            light->castShadows = true;
            Render();
            const Frame with = Capture();
            light->castShadows = false;
            Render();
            const Frame without = Capture();
            // The lower half of the frame is all slab.
            int shadowed = 0;
            int flips = 0;
            int pixels = 0;
            for (int y = 0; y < with.height / 2; ++y) {
                bool previous = false;
                for (int x = 0; x < with.width; ++x) {
                    const bool dark =
                        glm::length(with.At(x, y)) < glm::length(without.At(x, y)) * 0.9f;
                    shadowed += dark;
                    flips += x > 0 && dark != previous;
                    previous = dark;
                    ++pixels;
                }
            }
            const float shadowedShare = static_cast<float>(shadowed) / pixels;
            const float flipShare = static_cast<float>(flips) / pixels;
            std::printf("sun %.0f, %s: shadowed %.4f, flips %.4f\n", c.sunElevation,
                        Quality::Levels()[level].name.c_str(), shadowedShare, flipShare);
            EXPECT_LT(shadowedShare, 0.001f);
            EXPECT_LT(flipShare, 0.001f);
        }
    }
}

}  // namespace
