/*
 * Covers the display's arithmetic and its state. Fit places the logical frame in a window without
 * needing a world, and the letterbox it returns converts points both ways, flipping y between the
 * window's top left origin and the logical bottom left one. Logical size and render resolution
 * live in the Display of each World, and cameras and canvases measure themselves against the one
 * in their own world.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace {

struct LetterboxCase {
    const char* what;
    int windowWidth;
    int windowHeight;
    glm::vec2 window;   // pixels, top left origin
    glm::vec2 logical;  // expected, bottom left origin
};

TEST(DisplayTest, TheLetterboxMapsWindowPointsToLogicalPixels) {
    // In the 1920 by 960 window the height limits the frame to half size, 540 pixels wide, leaving
    // bars of (1920 - 540) / 2 = 690. The point at x = 100 on the left bar gives (100 - 690) / 0.5
    // = -1180: points outside the frame are not clamped.
    const LetterboxCase cases[] = {
        {"exact half size, top left", 540, 960, {0, 0}, {0, 1920}},
        {"exact half size, bottom right", 540, 960, {540, 960}, {1080, 0}},
        {"exact half size, centre", 540, 960, {270, 480}, {540, 960}},
        {"wide window: bars left and right", 1920, 960, {960, 480}, {540, 960}},
        {"wide window: left edge of the frame", 1920, 960, {690, 0}, {0, 1920}},
        {"wide window: on the left bar", 1920, 960, {100, 480}, {-1180, 960}},
        {"tall window: bars above and below", 540, 1200, {0, 120}, {0, 1920}},
        {"tall window: frame bottom", 540, 1200, {540, 1080}, {1080, 0}},
        {"high-DPI drawable, twice the pixels", 1080, 1920, {1080, 1920}, {1080, 0}},
    };
    for (const LetterboxCase& c : cases) {
        const Display::Letterbox box = Display::Fit(1080, 1920, c.windowWidth, c.windowHeight);
        const glm::vec2 logical = box.WindowToLogical(c.window, 1920);
        EXPECT_NEAR(logical.x, c.logical.x, 0.5f) << c.what;
        EXPECT_NEAR(logical.y, c.logical.y, 0.5f) << c.what;
        // The way back starts from the computed point, not the expected one, so the tighter
        // tolerance measures the round trip alone.
        const glm::vec2 back = box.LogicalToWindow(logical, 1920);
        EXPECT_NEAR(back.x, c.window.x, 0.01f) << c.what;
        EXPECT_NEAR(back.y, c.window.y, 0.01f) << c.what;
    }
}

TEST(DisplayTest, TheFrameKeepsItsAspectAndIsCentred) {
    // Height is the tighter side here: 1000 / 1920 makes the frame about 562.5 wide, with bars of
    // about 219.
    const Display::Letterbox box = Display::Fit(1080, 1920, 1000, 1000);
    EXPECT_NEAR(box.size.x / box.size.y, 1080.0f / 1920.0f, 1e-4f);
    EXPECT_FLOAT_EQ(box.size.y, 1000.0f);
    EXPECT_FLOAT_EQ(box.offset.y, 0.0f);
    EXPECT_NEAR(box.offset.x, (1000 - box.size.x) / 2, 1.0f);
    // A window closed to nothing maps harmlessly.
    const Display::Letterbox empty = Display::Fit(1080, 1920, 0, 0);
    EXPECT_FLOAT_EQ(empty.scale, 1.0f);
}

TEST(DisplayTest, TheRenderResolutionIsKeptWithinWhatGpusTake) {
    World world;
    Display& display = world.Subsystem<Display>();
    display.SetRenderResolution(1280, 2773, true);
    EXPECT_EQ(display.RenderResolution(), glm::ivec2(1280, 2773));
    EXPECT_TRUE(display.WantsFullscreen());
    // Each side is clamped on its own: -5 rises to 1 and 100000 drops to 4096.
    display.SetRenderResolution(-5, 100000, false);
    EXPECT_EQ(display.RenderResolution(), glm::ivec2(1, 4096));
}

// A size and render resolution one game chose stay in its world: a second world starts at the
// defaults, and the components of each world measure the screen of their own world.
TEST(DisplayTest, EachWorldHasItsOwnDisplay) {
    World landscape;
    // Changed before the second world exists, so a setting shared between worlds would show up in
    // the portrait one's defaults.
    landscape.Subsystem<Display>().SetLogicalSize(1920, 1080);
    landscape.Subsystem<Display>().SetRenderResolution(960, 540, true);
    World portrait;
    const Display& display = portrait.Subsystem<Display>();
    EXPECT_EQ(display.Size(), glm::ivec2(1080, 1920));
    EXPECT_EQ(display.RenderResolution(), glm::ivec2(1080, 1920));
    EXPECT_FALSE(display.WantsFullscreen());
    EXPECT_EQ(display.ResolutionGeneration(), 0);

    struct Look {
        World& world;
        glm::vec2 centre;  // where a point straight ahead lands on the screen
        float canvasScale;
    };
    const Look looks[] = {{landscape, {960, 540}, 1920.0f / 1080.0f}, {portrait, {540, 960}, 1.0f}};
    for (const Look& look : looks) {
        Camera& camera = look.world.CreateObject("Camera").AddComponent<Camera>();
        const glm::vec3 ahead = camera.WorldToScreenPoint({0, 0, 10});
        EXPECT_NEAR(ahead.x, look.centre.x, 0.01f);
        EXPECT_NEAR(ahead.y, look.centre.y, 0.01f);
        Canvas& canvas = look.world.CreateObject("Canvas").AddComponent<Canvas>();
        canvas.referenceResolution = {1080, 1920};
        // A match of 0 scales by width alone: 1920 / 1080 in the landscape world, 1080 / 1080 = 1
        // in the portrait one. By height the landscape scale would be 1080 / 1920.
        canvas.SetMatchWidthOrHeight(0.0f);
        EXPECT_NEAR(canvas.ScaleFactor(), look.canvasScale, 1e-4f);
    }
}

}  // namespace
