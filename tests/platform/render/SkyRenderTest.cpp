#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace {

// Nothing but the sky, seen from a camera looking along +z with a 60 degree vertical view.
class SkyRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        world->Subsystem<RenderSettings>().fogEnabled = false;
        sky = std::make_shared<Material>();
        sky->kind = Material::Kind::Sky;
        world->Subsystem<RenderSettings>().skyMaterial = sky;
        Create("Camera").AddComponent<Camera>();
        sun = &Create("Sun");
        sun->AddComponent<DirectionalLight>();
    }
    // The largest difference of any channel of any pixel, in steps of 255.
    static int LargestDifference(const Frame& a, const Frame& b) {
        int largest = 0;
        for (size_t i = 0; i < a.rgba.size(); ++i) {
            largest = std::max(largest, std::abs(static_cast<int>(a.rgba[i]) - b.rgba[i]));
        }
        return largest;
    }
    std::shared_ptr<Material> sky;
    SceneObject* sun = nullptr;
};

// The sun lies opposite the way its light travels. Wherever it is, the frame with it differs
// from the frame with a black sun exactly where its disc or glow reaches into the view: also
// when the disc itself is outside it.
TEST_F(SkyRenderTest, TheSunsGlowShowsWhereverItReachesIntoTheView) {
    const struct {
        const char* where;
        glm::vec3 lightAngles;  // the light's rotation, degrees
        int least;              // the largest difference at least this, in steps of 255
        int most;               // and at most this
    } cases[] = {
        {"ahead, 10 degrees up: the disc in view", {10, 180, 0}, 64, 255},
        {"15 degrees above the top edge", {45, 180, 0}, 4, 30},
        {"behind the camera", {45, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        sun->SetEulerAngles(c.lightAngles);
        sky->sunColor = {1.0f, 1.0f, 1.0f, 1.0f};
        Render();
        const Frame withSun = Capture();
        sky->sunColor = {0.0f, 0.0f, 0.0f, 1.0f};
        Render();
        const int difference = LargestDifference(withSun, Capture());
        EXPECT_GE(difference, c.least) << c.where;
        EXPECT_LE(difference, c.most) << c.where;
    }
}

}  // namespace
