#include <vector>

#include "RenderFixture.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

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
    SceneObject& canvasObject = Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    SceneObject& picture = Create("Picture", &canvasObject);
    auto& rect = picture.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& image = picture.AddComponent<Image>();
    image.picture.loaded = Texture::FromPixels("Stripe", kSide, kSide, rgba);
    Render();
    const Frame frame = Capture();
    const glm::vec3 blue(0, 0, 1);
    const glm::vec3 red(1, 0, 0);
    EXPECT_LT(ColorDistance(frame.Mean(0, 0, frame.width, 4), blue), 0.05f);
    EXPECT_LT(ColorDistance(frame.Mean(0, frame.height - 4, frame.width, 4), red), 0.05f);
}

}  // namespace
