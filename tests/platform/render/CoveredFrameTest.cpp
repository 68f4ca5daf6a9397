#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/Quality.h"
#include "platform/scene/SceneObject.h"
#include "support/FullScreenImage.h"

namespace {

// The showcase under an opaque picture over the whole screen, as the loading overlay covers
// the level while it builds. Lower levels draw the scene smaller and scale it up; the covered
// frame skips that copy, and the frame must still be the cover alone, and the scene again
// once the cover is gone.
class CoveredFrameTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(LoadScene("Scenes/Showcase"));
    }
    void TearDown() override {
        world->Subsystem<Quality>().SetLevel(Quality::Count() - 1);
        RenderFixture::TearDown();
    }
    // How many pixels of the frame are not the given colour (to within a unit of rounding).
    static int PixelsOtherThan(const Frame& frame, const glm::vec3& colour) {
        int other = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                other += ColorDistance(frame.At(x, y), colour) > 1.5f / 255.0f ? 1 : 0;
            }
        }
        return other;
    }
};

TEST_F(CoveredFrameTest, ACoveredFrameIsTheCoverAloneAtEveryLevel) {
    const glm::vec3 coverColour(0.2f, 0.4f, 0.6f);
    Image& cover = FullScreenImage(*world, "Cover");
    cover.SetColor(glm::vec4(coverColour, 1.0f));
    for (int level = 0; level < Quality::Count(); ++level) {
        SCOPED_TRACE(Quality::Levels()[level].name);
        world->Subsystem<Quality>().SetLevel(level);
        cover.Object().SetActive(true);
        Render();
        EXPECT_TRUE(renderer->LastFrame().sceneHidden);
        EXPECT_EQ(PixelsOtherThan(Capture(), coverColour), 0);
        cover.Object().SetActive(false);
        Render();
        EXPECT_FALSE(renderer->LastFrame().sceneHidden);
        const Frame scene = Capture();
        EXPECT_GT(PixelsOtherThan(scene, coverColour), scene.width * scene.height / 2);
        // Covered again after a frame of the scene: nothing of the scene shows through.
        cover.Object().SetActive(true);
        Render();
        EXPECT_EQ(PixelsOtherThan(Capture(), coverColour), 0);
    }
}

}  // namespace
