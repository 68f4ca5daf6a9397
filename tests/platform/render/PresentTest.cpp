#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/RenderTarget.h"

namespace {

// Reads one pixel of what the window shows; (x, y) from the window's bottom left.
glm::ivec3 WindowPixel(int x, int y) {
    unsigned char p[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// A logical frame whose bottom half is red and top half green, shown in a window wider than
// the frame: bars at the sides, the frame upright in the middle.
TEST_F(RenderFixture, TheWindowShowsTheFrameUprightBetweenBars) {
    Window& window = *Window::Current();
    SDL_SetWindowSize(window.Handle(), 1000, 960);
    const glm::ivec2 drawable = window.DrawableSize();
    ASSERT_EQ(drawable, glm::ivec2(1000, 960));
    RenderTarget frame;
    ASSERT_TRUE(frame.Ensure({1080, 1920}, 0, false));
    frame.Bind();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1080, 960);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 960, 1080, 960);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const Display::Letterbox box = window.DrawableLetterbox({1080, 1920});
    EXPECT_NEAR(box.size.x, 540.0f, 0.5f);
    EXPECT_NEAR(box.offset.x, 230.0f, 0.5f);
    // What Present draws before it swaps (after the swap the back buffer is undefined).
    window.Compose(frame.Framebuffer(), frame.Size());
    EXPECT_EQ(WindowPixel(100, 480), glm::ivec3(0, 0, 0));    // left bar
    EXPECT_EQ(WindowPixel(900, 480), glm::ivec3(0, 0, 0));    // right bar
    EXPECT_EQ(WindowPixel(500, 100), glm::ivec3(255, 0, 0));  // bottom of the frame
    EXPECT_EQ(WindowPixel(500, 900), glm::ivec3(0, 255, 0));  // top of the frame
    SDL_SetWindowSize(window.Handle(), 540, 960);
}

// A frame the size of the window is shown texel for texel (every channel of every pixel, from
// a noise picture where a half-texel slip or a filtered neighbour would show), whatever the
// switches a pass left, and drawing it leaves the depth test, culling, blending and colour
// writes as they were.
TEST_F(RenderFixture, AFrameOfTheWindowsSizeIsShownTexelForTexel) {
    Window& window = *Window::Current();
    const glm::ivec2 size = window.DrawableSize();
    RenderTarget frame;
    ASSERT_TRUE(frame.Ensure(size, 0, false));
    std::vector<unsigned char> noise(static_cast<size_t>(size.x) * size.y * 4);
    uint32_t state = 12345;
    for (unsigned char& channel : noise) {
        state = state * 1664525u + 1013904223u;
        channel = static_cast<unsigned char>(state >> 24);
    }
    glBindTexture(GL_TEXTURE_2D, frame.ColorTexture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE,
                    noise.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const bool on : {true, false}) {
        for (const GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND}) {
            on ? glEnable(capability) : glDisable(capability);
        }
        // A pass that left colour writes off must not blank the window.
        const GLboolean mask = on ? GL_FALSE : GL_TRUE;
        glColorMask(mask, mask, mask, mask);
        window.Compose(frame.Framebuffer(), frame.Size());
        std::vector<unsigned char> shown(noise.size());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        size_t differing = 0;
        for (size_t i = 0; i < noise.size(); ++i) {
            // The window may keep no alpha of its own.
            differing += i % 4 != 3 && shown[i] != noise[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "blending " << on;
        for (const GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND}) {
            EXPECT_EQ(glIsEnabled(capability) == GL_TRUE, on) << capability;
        }
        GLboolean writeMask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, writeMask);
        EXPECT_EQ(writeMask[0], mask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

}  // namespace
