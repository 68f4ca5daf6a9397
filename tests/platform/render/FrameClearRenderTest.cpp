#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace {

// A red part ahead of a camera looking along +z at the horizon, then moved behind it. Where
// the sky fills the frame the colour buffer is not cleared first: what the last frame drew
// must still be gone.
class FrameClearRenderTest : public RenderFixture {
protected:
    // A camera at the origin looking along +z, no fog, and a sky if asked for.
    void View(bool withSky) {
        world->Subsystem<RenderSettings>().fogEnabled = false;
        if (withSky) {
            auto sky = std::make_shared<Material>();
            sky->kind = Material::Kind::Sky;
            world->Subsystem<RenderSettings>().skyMaterial = sky;
        }
        Create("Camera").AddComponent<Camera>();
    }
    // An unlit red box one unit on a side.
    SceneObject& RedBox(const glm::vec3& position) {
        SceneObject& part = Create("Part");
        part.SetPosition(position);
        auto red = std::make_shared<Material>();
        red->kind = Material::Kind::Unlit;
        red->color = {1.0f, 0.0f, 0.0f, 1.0f};
        MeshRenderer& renderer = part.AddComponent<MeshRenderer>();
        renderer.mesh = "Box";
        renderer.SetMaterial(0, red);
        return part;
    }
    void LeavesNoTrace(bool withSky) {
        View(withSky);
        SceneObject& part = RedBox({0, 0, 6});
        const glm::vec3 place = Camera::Main()->WorldToScreenPoint({0, 0, 6});
        const int x = static_cast<int>(place.x);
        const int y = static_cast<int>(place.y);
        Render();
        ASSERT_GT(Capture().At(x, y).x, 0.9f) << "the part is drawn at first";
        part.SetPosition({0, 0, -20});
        Render();
        const Frame after = Capture();
        // Along the horizon the sky is one colour; well to the side there never was a part.
        EXPECT_LT(ColorDistance(after.At(x, y), after.At(x + 300, y)), 0.02f);
    }
};

// The sky skips the depth test in the rows above every opaque part: a part high in the view
// keeps its topmost rows.
TEST_F(FrameClearRenderTest, ThePartHighestInTheViewKeepsItsTopRowsUnderTheSky) {
    View(true);
    RedBox({0, 2, 8});
    Render();
    const Frame frame = Capture();
    // The box's top on screen is its near or its far top edge, whichever is higher.
    const glm::vec3 nearTop = Camera::Main()->WorldToScreenPoint({0, 2.5f, 7.5f});
    const glm::vec3 farTop = Camera::Main()->WorldToScreenPoint({0, 2.5f, 8.5f});
    const int top = static_cast<int>(std::max(nearTop.y, farTop.y));
    const int x = static_cast<int>(nearTop.x);
    for (int below = 2; below <= 6; ++below) {
        EXPECT_GT(frame.At(x, top - below).x, 0.9f) << below << " rows below the top";
        EXPECT_LT(frame.At(x, top - below).z, 0.1f) << below << " rows below the top";
    }
}

TEST_F(FrameClearRenderTest, APartMovedAwayLeavesOnlySkyWhereItWas) {
    LeavesNoTrace(true);
}

TEST_F(FrameClearRenderTest, APartMovedAwayLeavesTheClearColourWhereItWas) {
    LeavesNoTrace(false);
}

}  // namespace
