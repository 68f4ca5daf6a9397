#include <vector>

#include "RenderFixture.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "support/FullScreenImage.h"

namespace {

class UiPictureRenderTest : public RenderFixture {};

// A full-screen picture, blue with a red top row, stretched far beyond its size: the bottom
// edge of the screen must show the picture's bottom, not a blend with the row at its top, as a
// repeating sampler would give.
TEST_F(UiPictureRenderTest, AStretchedPictureDoesNotBleedItsOppositeEdge) {
    constexpr int kSide = 4;
    std::vector<unsigned char> rgba;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool top = y == 0;  // rows come top first
            rgba.insert(rgba.end(), {static_cast<unsigned char>(top ? 255 : 0), 0,
                                     static_cast<unsigned char>(top ? 0 : 255), 255});
        }
    }
    Image& image = FullScreenImage(*world, "Picture");
    image.picture.loaded = Texture::FromPixels("Stripe", kSide, kSide, rgba);
    Render();
    const Frame frame = Capture();
    const glm::vec3 blue(0, 0, 1);
    const glm::vec3 red(1, 0, 0);
    EXPECT_LT(ColorDistance(frame.Mean(0, 0, frame.width, 4), blue), 0.05f);
    EXPECT_LT(ColorDistance(frame.Mean(0, frame.height - 4, frame.width, 4), red), 0.05f);
}

// A picture of one-texel black and white stripes drawn at under half its size across them,
// and larger along them: the smaller levels must all be there, be averages and be used, so the
// screen shows an even grey rather than the black of an incomplete texture or the stripes of a
// missing level, whichever way the picture is squeezed.
TEST_F(UiPictureRenderTest, APictureDrawnFarSmallerShowsTheAverageOfItsTexels) {
    // One side not a power of two, so halving rounds down on the way.
    const struct {
        const char* stripes;
        int width;
        int height;
        bool alongY;  // stripes change from column to column
    } cases[] = {
        {"one texel wide, squeezed from side to side", Texture::kMostSide, 50, true},
        {"one texel high, squeezed from top to bottom", 50, Texture::kMostSide, false},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const unsigned char value = (c.alongY ? x : y) % 2 == 0 ? 255 : 0;
                rgba.insert(rgba.end(), {value, value, value, 255});
            }
        }
        Image& image = FullScreenImage(*world, "Picture");
        image.picture.loaded = Texture::FromPixels("Stripes", c.width, c.height, rgba);
        Render();
        const Frame frame = Capture();
        world->Destroy(image.Object().Parent());  // the next case draws its own
        ASSERT_LE((c.alongY ? frame.width : frame.height) * 2, Texture::kMostSide)
            << "the frame must be small enough to minify the picture";
        const glm::vec3 grey(0.5f);
        EXPECT_LT(ColorDistance(frame.Mean(0, 0, frame.width, frame.height), grey), 0.05f)
            << c.stripes;
        for (int at = 0; at + 2 <= (c.alongY ? frame.width : frame.height); at += 2) {
            const glm::vec3 mean = c.alongY ? frame.Mean(at, frame.height / 2, 2, 2)
                                            : frame.Mean(frame.width / 2, at, 2, 2);
            EXPECT_LT(ColorDistance(mean, grey), 0.1f) << c.stripes << " at " << at;
        }
    }
}

// The smaller levels of a picture: each texel the rounded average of a 2x2 block; a side of odd
// length drops its last texel, and a side of one stays one.
TEST(TextureLevelsTest, EachTexelIsTheAverageOfItsBlock) {
    struct Case {
        glm::ivec2 size;
        std::vector<unsigned char> grey;  // one channel shown; all four carry it
        glm::ivec2 halfSize;
        std::vector<unsigned char> expected;
    };
    const std::vector<Case> cases = {
        {{2, 2}, {0, 255, 255, 255}, {1, 1}, {191}},
        {{2, 2}, {1, 2, 2, 2}, {1, 1}, {2}},  // 7 / 4 rounds to 2
        {{4, 2}, {0, 4, 8, 12, 0, 4, 8, 12}, {2, 1}, {2, 10}},
        {{3, 1}, {10, 20, 200}, {1, 1}, {15}},
        {{1, 3}, {10, 20, 200}, {1, 1}, {15}},
        {{1, 1}, {77}, {1, 1}, {77}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> rgba;
        for (unsigned char value : c.grey) {
            rgba.insert(rgba.end(), {value, value, value, value});
        }
        glm::ivec2 halfSize;
        const std::vector<unsigned char> half = Texture::HalfSize(rgba, c.size, halfSize);
        EXPECT_EQ(halfSize, c.halfSize) << c.size.x << "x" << c.size.y;
        std::vector<unsigned char> expected;
        for (unsigned char value : c.expected) {
            expected.insert(expected.end(), {value, value, value, value});
        }
        EXPECT_EQ(half, expected) << c.size.x << "x" << c.size.y;
    }
}

}  // namespace
