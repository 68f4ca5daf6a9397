#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderTarget.h"

namespace {

// Pixels of a framebuffer, RGBA, bottom row first.
std::vector<unsigned char> Pixels(unsigned framebuffer, glm::ivec2 size) {
    std::vector<unsigned char> pixels(static_cast<size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

void Fill(const RenderTarget& target, glm::ivec4 rect, glm::vec4 colour) {
    target.Bind();
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    glClearColor(colour.x, colour.y, colour.z, colour.w);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

class LayeredFrameTest : public RenderFixture {};

// A scene of 8 x 8 texels, red left of texel column 4 and blue from it, under a frame of
// 10 x 10: each pixel's centre reads the scene where it falls, (x + 0.5) * 0.8 texels, between
// the texel centres around it. Where the frame is covered the cover shows, where it is half
// covered half of each.
TEST_F(LayeredFrameTest, TheSceneIsScaledByTexelCentresUnderTheFramesCover) {
    RenderTarget scene;
    RenderTarget frame;
    RenderTarget flat;
    ASSERT_TRUE(scene.Ensure({8, 8}, 0, false));
    ASSERT_TRUE(frame.Ensure({10, 10}, 0, false));
    ASSERT_TRUE(flat.Ensure({10, 10}, 0, false));
    Fill(scene, {0, 0, 4, 8}, {1, 0, 0, 1});
    Fill(scene, {4, 0, 4, 8}, {0, 0, 1, 1});
    Fill(frame, {0, 0, 10, 10}, {0, 0, 0, 0});
    Fill(frame, {0, 8, 10, 2}, {0, 1, 0, 1});        // a green band over the top rows
    Fill(frame, {0, 0, 10, 1}, {0, 0.5f, 0, 0.5f});  // half a green over the bottom row
    Window::Current()->Flatten({frame.Framebuffer(), frame.Size(), 0, scene.Framebuffer(),
                                scene.Size(), scene.ColorTexture()},
                               flat.Framebuffer());
    const std::vector<unsigned char> pixels = Pixels(flat.Framebuffer(), flat.Size());
    const auto at = [&](int x, int y, int channel) {
        return static_cast<int>(pixels[(static_cast<size_t>(y) * 10 + x) * 4 + channel]);
    };
    for (int x = 0; x < 10; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) * 0.8f - 0.5f;  // in texel centres
        const float blue = std::clamp(u - 3.0f, 0.0f, 1.0f);
        SCOPED_TRACE(x);
        EXPECT_NEAR(at(x, 4, 0), 255.0f * (1.0f - blue), 3.0f);
        EXPECT_NEAR(at(x, 4, 2), 255.0f * blue, 3.0f);
        EXPECT_EQ(at(x, 4, 1), 0);
        EXPECT_EQ(at(x, 9, 1), 255);  // covered
        EXPECT_EQ(at(x, 9, 0), 0);
        EXPECT_NEAR(at(x, 0, 1), 128.0f, 2.0f);  // half covered
        EXPECT_NEAR(at(x, 0, 0) + at(x, 0, 2), 128.0f, 3.0f);
        EXPECT_EQ(at(x, 4, 3), 255);  // shown opaque
    }
}

// A quality level that draws the scene smaller than the frame leaves it in its own picture:
// the window gets both, and a screenshot is the whole picture at the logical size, the same as
// the frame drawn at full size apart from the scene's coarser pixels.
TEST_F(LayeredFrameTest, ASmallerSceneShowsUnderTheInterfaceAndInScreenshots) {
    ASSERT_TRUE(LoadScene("Scenes/Showcase", 3));
    world->Subsystem<Quality>().SetLevel(Quality::Count() - 1);
    const float fullScale = world->Subsystem<Quality>().Current().renderScale;
    ASSERT_EQ(fullScale, 1.0f);
    Render();
    const Frame full = Capture();
    ASSERT_EQ(renderer->Output().sceneFramebuffer, 0u);
    for (int level = 0; level < Quality::Count() - 1; ++level) {
        world->Subsystem<Quality>().SetLevel(level);
        Render();
        SCOPED_TRACE(level);
        const Window::Frame output = renderer->Output();
        ASSERT_NE(output.sceneFramebuffer, 0u);
        EXPECT_EQ(output.sceneSize, renderer->SceneSize());
        EXPECT_EQ(output.size, glm::ivec2(1080, 1920));
        const Frame scaled = Capture();
        ASSERT_EQ(scaled.rgba.size(), full.rgba.size());
        // The title's white letters are drawn at full size over the scaled scene.
        const glm::vec3 letters = scaled.Mean(110, 440, 80, 30);
        EXPECT_LT(ColorDistance(letters, full.Mean(110, 440, 80, 30)), 0.05f);
        // The scene under it: near the full-size picture everywhere, not black, not shifted.
        double difference = 0.0;
        for (size_t i = 0; i < full.rgba.size(); i += 4) {
            difference += std::abs(static_cast<int>(scaled.rgba[i + 1]) - full.rgba[i + 1]);
        }
        EXPECT_LT(difference / (full.rgba.size() / 4), 6.0);
    }
}

}  // namespace
