#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace {

// A floor seen from above hides the sky and the water below it in the rows it fills from edge
// to edge, and neither is drawn there. The frame must be the one drawn when the same floor is
// a plain mesh, which hides nothing ahead of the depth test: seen level, tilted, rolled, with
// the floor turned so its far edge crosses the screen at a slant, ending short of the sides,
// and from below. Before each frame a red box fills the screen, so a pixel left undrawn shows.
class FloorCoverRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        world->Subsystem<RenderSettings>().fogEnabled = false;
        auto sky = std::make_shared<Material>();
        sky->kind = Material::Kind::Sky;
        world->Subsystem<RenderSettings>().skyMaterial = sky;
        camera = &Create("Camera");
        camera->AddComponent<Camera>();
        Create("Sun").AddComponent<DirectionalLight>();
        floor = &Create("Floor");
        floorRenderer = &floor->AddComponent<MeshRenderer>();
        auto sand = std::make_shared<Material>();
        sand->color = {0.8f, 0.6f, 0.3f, 1.0f};
        floorRenderer->SetMaterial(0, sand);
        SceneObject& water = Create("Water");
        water.SetPosition({0, -0.5f, 0});
        water.SetLocalScale({6, 1, 6});
        auto sea = std::make_shared<Material>();
        sea->kind = Material::Kind::Water;
        sea->color = {0.1f, 0.4f, 0.7f, 1.0f};
        sea->waveSpeed = 0.0f;  // the same waves in every frame
        MeshRenderer& waterRenderer = water.AddComponent<MeshRenderer>();
        waterRenderer.mesh = "Plane";
        waterRenderer.SetMaterial(0, sea);
        blocker = &Create("Blocker");
        auto red = std::make_shared<Material>();
        red->kind = Material::Kind::Unlit;
        red->color = {1.0f, 0.0f, 0.0f, 1.0f};
        MeshRenderer& blockerRenderer = blocker->AddComponent<MeshRenderer>();
        blockerRenderer.mesh = "Box";
        blockerRenderer.SetMaterial(0, red);
    }

    Frame Draw(std::shared_ptr<Mesh> floorMesh) {
        floorRenderer->SetMesh(std::move(floorMesh));
        blocker->SetPosition(camera->Position() + camera->Forward() * 3.0f);
        blocker->SetLocalScale({4, 4, 4});
        Render();
        blocker->SetPosition({0, -500, 0});
        Render();
        return Capture();
    }

    SceneObject* camera = nullptr;
    SceneObject* floor = nullptr;
    MeshRenderer* floorRenderer = nullptr;
    SceneObject* blocker = nullptr;
};

TEST_F(FloorCoverRenderTest, TheFrameIsTheOneDrawnWithAFloorThatHidesNothingAhead) {
    const struct {
        const char* view;
        glm::vec3 eye;
        glm::vec3 eyeAngles;  // degrees
        float floorYaw;       // degrees
        glm::vec3 floorScale;
    } cases[] = {
        {"level, the floor's far edge across the view", {0, 2, -20}, {0, 0, 0}, 0, {4, 1, 4}},
        {"looking down, turned floor", {0, 3, -12}, {25, 0, 0}, 30, {3, 1, 3}},
        {"rolled", {0, 3, -12}, {20, 10, 15}, 10, {3, 1, 3}},
        {"a narrow floor that ends short of the sides", {0, 2, -10}, {15, 0, 0}, 0, {0.3f, 1, 4}},
        {"from below the floor", {0, -0.2f, -12}, {-5, 0, 0}, 0, {3, 1, 3}},
    };
    for (const auto& c : cases) {
        camera->SetPosition(c.eye);
        camera->SetEulerAngles(c.eyeAngles);
        floor->SetEulerAngles({0, c.floorYaw, 0});
        floor->SetLocalScale(c.floorScale);
        const Frame covering = Draw(Mesh::Find("Plane"));
        const Frame plain = Draw(Mesh::FromData("PlainPlane", Primitives::Plane()));
        ASSERT_EQ(covering.rgba.size(), plain.rgba.size());
        int largest = 0;
        long red = 0;
        for (size_t i = 0; i < covering.rgba.size(); i += 4) {
            for (size_t k = 0; k < 3; ++k) {
                largest = std::max(largest, std::abs(covering.rgba[i + k] - plain.rgba[i + k]));
            }
            red +=
                covering.rgba[i] == 255 && covering.rgba[i + 1] == 0 && covering.rgba[i + 2] == 0;
        }
        EXPECT_EQ(largest, 0) << c.view;
        EXPECT_EQ(red, 0) << c.view << ": pixels left undrawn";
    }
}

// The water is drawn after the floors, in the blended pass, and lies below them: in the rows
// a floor fills it is hidden, and only its rows beyond the floor's far edge are drawn, which
// leaves the picture as it was and draws fewer of its triangles.
TEST_F(FloorCoverRenderTest, TheWaterIsDrawnOnlyInTheRowsNoFloorFills) {
    camera->SetPosition({0, 2, -20});
    camera->SetEulerAngles({0, 0, 0});
    floor->SetEulerAngles({0, 0, 0});
    floor->SetLocalScale({4, 1, 4});
    const Frame plain = Draw(Mesh::FromData("PlainPlane", Primitives::Plane()));
    const int plainTriangles = renderer->LastFrame().triangles;
    const Frame covering = Draw(Mesh::Find("Plane"));
    const int coveringTriangles = renderer->LastFrame().triangles;
    EXPECT_EQ(covering.rgba, plain.rgba);
    // The floor's own 200 triangles are drawn either way; of the water's 200 only the rows
    // that reach past the floor are.
    EXPECT_LT(coveringTriangles, plainTriangles - 50)
        << "covering " << coveringTriangles << ", plain " << plainTriangles;
}

}  // namespace
