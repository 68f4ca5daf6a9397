#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/SceneObject.h"
#include "support/FullScreenImage.h"

namespace {

// What the window shows in the middle of its back buffer (an offscreen window's swap leaves
// the back buffer as it was).
glm::ivec3 ShownInTheMiddle() {
    const glm::ivec2 size = Window::Current()->DrawableSize();
    unsigned char p[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(size.x / 2, size.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

void ClearTheWindow(float r, float g, float b) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A frame of the window's size in one colour.
void Fill(RenderTarget& frame, float r, float g, float b) {
    ASSERT_TRUE(frame.Ensure(Window::Current()->DrawableSize(), 0, false));
    frame.Bind();
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

class HeldFrameTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (!Window::Current()->HoldsFramesBack()) {
            GTEST_SKIP() << "frames are shown at once on a graphics card";
        }
    }
};

// A held frame is shown when the next one is presented without a frame drawn in between, and
// before its picture is released: never lost, never shown after a later one.
TEST_F(HeldFrameTest, AHeldFrameIsShownByTheNextPresentOrBeforeItsPictureGoes) {
    Window& window = *Window::Current();
    RenderTarget red;
    RenderTarget green;
    Fill(red, 1, 0, 0);
    Fill(green, 0, 1, 0);
    ClearTheWindow(0, 0, 1);

    window.Present(red.Framebuffer(), red.Size());
    EXPECT_TRUE(window.IsWaitingToBeShown(red.Framebuffer()));
    EXPECT_EQ(ShownInTheMiddle(), glm::ivec3(0, 0, 255));

    window.Present(green.Framebuffer(), green.Size());
    EXPECT_EQ(ShownInTheMiddle(), glm::ivec3(255, 0, 0));
    EXPECT_FALSE(window.IsWaitingToBeShown(red.Framebuffer()));
    EXPECT_TRUE(window.IsWaitingToBeShown(green.Framebuffer()));

    const unsigned greenFramebuffer = green.Framebuffer();
    green.Release();
    EXPECT_EQ(ShownInTheMiddle(), glm::ivec3(0, 255, 0));
    EXPECT_FALSE(window.IsWaitingToBeShown(greenFramebuffer));

    window.ShowWaitingFrame();  // nothing waits: the window keeps what it shows
    EXPECT_EQ(ShownInTheMiddle(), glm::ivec3(0, 255, 0));
}

// The renderer draws a frame into its other logical framebuffer while the last one waits, shows
// the waiting one in the course of the frame (whether the scene is covered or drawn with its
// shadow map), and the held picture is the frame as it was presented.
TEST_F(HeldFrameTest, TheNextFrameShowsTheHeldOneAndDrawsBesideIt) {
    ASSERT_TRUE(LoadScene("Scenes/Showcase"));
    Window& window = *Window::Current();
    Image& cover = FullScreenImage(*world, "Cover");
    cover.SetColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    ClearTheWindow(0, 0, 1);

    Render();
    const unsigned first = renderer->LogicalFramebuffer();
    Render();  // nothing was presented, so nothing waits: the same framebuffer again
    EXPECT_EQ(renderer->LogicalFramebuffer(), first);
    window.Present(first, renderer->LogicalSize());
    EXPECT_EQ(ShownInTheMiddle(), glm::ivec3(0, 0, 255));

    cover.SetColor(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    Render();
    const unsigned second = renderer->LogicalFramebuffer();
    EXPECT_NE(second, first);
    EXPECT_FALSE(window.IsWaitingToBeShown(first));
    EXPECT_EQ(ShownInTheMiddle(), glm::ivec3(255, 0, 0));
    EXPECT_EQ(Capture().At(540, 960), glm::vec3(0.0f, 1.0f, 0.0f));

    window.Present(second, renderer->LogicalSize());
    cover.Object().SetActive(false);
    Render();  // the showcase, with its shadow map
    EXPECT_FALSE(renderer->LastFrame().sceneHidden);
    EXPECT_EQ(renderer->LogicalFramebuffer(), first);
    EXPECT_FALSE(window.IsWaitingToBeShown(second));
    EXPECT_EQ(ShownInTheMiddle(), glm::ivec3(0, 255, 0));
}

// The depth a framebuffer of the window's size holds at its middle after a clear to `value`:
// a framebuffer without a working depth buffer cannot give it back.
float DepthAfterClear(const RenderTarget& target, float value) {
    target.Bind();
    glClearDepth(value);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0f);
    float read = -1.0f;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer());
    glReadPixels(target.Size().x / 2, target.Size().y / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                 &read);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    return read;
}

// The two logical frames share one depth buffer. The one that made it may drop it (a quality
// level without depth in the logical frame) while the other still draws with it; asked to
// share again, it must not take the name it deleted.
TEST_F(RenderFixture, AFrameSharingDepthNeverTakesADeletedDepthBuffer) {
    const glm::ivec2 size = Window::Current()->DrawableSize();
    RenderTarget maker;
    RenderTarget sharer;
    ASSERT_TRUE(maker.Ensure(size, 0, true));
    ASSERT_TRUE(sharer.Ensure(size, 0, true, &maker));
    EXPECT_FLOAT_EQ(DepthAfterClear(maker, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(DepthAfterClear(sharer, 0.75f), 0.75f);
    EXPECT_FLOAT_EQ(DepthAfterClear(maker, 0.5f), 0.5f);

    ASSERT_TRUE(maker.Ensure(size, 0, false));  // its depth buffer is deleted
    ASSERT_TRUE(maker.Ensure(size, 0, true, &sharer));
    EXPECT_FLOAT_EQ(DepthAfterClear(maker, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(DepthAfterClear(sharer, 0.75f), 0.75f);
    EXPECT_FLOAT_EQ(DepthAfterClear(maker, 0.5f), 0.5f);
}

}  // namespace
