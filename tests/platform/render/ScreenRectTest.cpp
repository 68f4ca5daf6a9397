/*
 * Checks how a box in the world becomes a rectangle on the screen, -1 to 1 on both axes, and how
 * rectangles are handled in pixels. The box cases go through one fixed camera, the cutting test
 * asks of each pixel in a small area which pieces hold it, and the last test converts one
 * rectangle to pixels. Pixel rectangles include their low edge and leave out their high one.
 */
#include <gtest/gtest.h>

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ScreenRect.h"

namespace {

// Looking down +z from the origin, 90 degrees of view, square screen.
glm::mat4 ViewProj() {
    // With 90 degrees of view the screen ends where x or y equals the depth, so a point lands at
    // (x/z, y/z): (5, 1, 5) gives (1, 0.2).
    return glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 0.1f, 100.0f) *
           glm::lookAtLH(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
}

struct BoxCase {
    const char* what;
    glm::vec3 low;
    glm::vec3 high;
    bool empty;
    glm::vec2 min;  // expected when not empty
    glm::vec2 max;
};

TEST(ScreenRectTest, ABoxLandsWhereItIsSeenAndNowhereWhenBehindTheEye) {
    // The floor's upper edge comes from its far end, y -1 at z 10, which gives -0.1. The box off
    // to the side is empty because even its nearest approach, 20/6, lies beyond 1.
    const BoxCase cases[] = {
        {"ahead, right half", {0, -1, 5}, {5, 1, 5}, false, {0.0f, -0.2f}, {1.0f, 0.2f}},
        {"behind", {-1, -1, -6}, {1, 1, -5}, true, {}, {}},
        {"around the eye", {-1, -1, -1}, {1, 1, 1}, false, {-1, -1}, {1, 1}},
        // A floor under the eye that runs behind it reaches the bottom edge of the screen.
        {"floor through the eye plane", {-1, -2, -10}, {1, -1, 10}, false, {-1, -1}, {1, -0.1f}},
        {"off to the side", {20, -1, 5}, {30, 1, 6}, true, {}, {}},
    };
    for (const BoxCase& c : cases) {
        const ScreenRect rect = ScreenRect::OfBox(ViewProj(), c.low, c.high);
        ASSERT_EQ(rect.Empty(), c.empty) << c.what;
        if (!c.empty) {
            EXPECT_NEAR(rect.min.x, c.min.x, 1e-3f) << c.what;
            EXPECT_NEAR(rect.min.y, c.min.y, 1e-3f) << c.what;
            EXPECT_NEAR(rect.max.x, c.max.x, 1e-3f) << c.what;
            EXPECT_NEAR(rect.max.y, c.max.y, 1e-3f) << c.what;
        }
    }
}

// The pieces tile the area, each pixel once, and say rightly whether it lies in a rectangle.
TEST(ScreenRectTest, AnAreaCutByRectanglesIsTiledByMarkedPieces) {
    const PixelRect area{10, 10, 50, 40};
    const std::vector<std::vector<PixelRect>> cases = {
        {},
        {{20, 15, 30, 25}},
        {{0, 0, 15, 100}, {40, 30, 90, 90}},
        {{20, 15, 30, 25}, {25, 20, 45, 38}, {60, 60, 70, 70}},
        {{0, 0, 100, 100}},
    };
    for (const std::vector<PixelRect>& rects : cases) {
        std::vector<std::pair<PixelRect, bool>> pieces;
        PixelRect::Cut(area, rects, pieces);
        for (int y = area.y0; y < area.y1; ++y) {
            for (int x = area.x0; x < area.x1; ++x) {
                int covered = 0;
                bool marked = false;
                for (const auto& [p, inside] : pieces) {
                    if (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1) {
                        ++covered;
                        marked = inside;
                    }
                }
                bool expected = false;
                for (const PixelRect& r : rects) {
                    expected |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                }
                // The count is asserted first: marked holds the flag of the last piece found,
                // which answers for the pixel only when exactly one piece holds it.
                ASSERT_EQ(covered, 1) << x << "," << y << " of " << rects.size() << " rectangles";
                ASSERT_EQ(marked, expected) << x << "," << y;
            }
        }
    }
}

TEST(ScreenRectTest, PixelsCoverTheRectWithAPixelToSpare) {
    // Across 100 pixels, -0.5 to 0.5 is 25 to 75, and the spare pixel makes it 24 to 76. Across
    // 200, 0 to 1 is 100 to 200, widened to 99 and 201 before the clamp.
    const PixelRect pixels = PixelRect::Covering({{-0.5f, 0.0f}, {0.5f, 1.0f}}, {100, 200});
    EXPECT_EQ(pixels.x0, 24);
    EXPECT_EQ(pixels.x1, 76);
    EXPECT_EQ(pixels.y0, 99);
    EXPECT_EQ(pixels.y1, 200);  // clamped to the target
    // An empty rectangle has to stay empty; the spare pixel must not turn it into a small area.
    EXPECT_TRUE(PixelRect::Covering(ScreenRect{}, {100, 200}).Empty());
}

}  // namespace
