/*
 * Checks the arithmetic that turns canvas, rectangle, image and text settings into positions,
 * without rendering a frame. The layout tests build a small object tree and compare screen corners
 * in pixels. The fill tests have an Image write triangles into a builder and ask whether chosen
 * points are covered. The text tests compare the bounds of the glyphs that Text places. Y grows
 * upward throughout, so the top of a rectangle has the larger value.
 */
#include <gtest/gtest.h>

#include "platform/render/Display.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMeshBuilder.h"
#include "support/WorldFixture.h"

namespace {

struct ScaleCase {
    int width;
    int height;
    float match;
    float expected;
};

// With match 0 the width ratio alone counts, with 1 the height ratio alone: for 1080 x 2340 that
// is 1080 / 1080 = 1 against 2340 / 1920 = 1.21875. No case sets a reference resolution, so the
// expected values rest on the canvas's default being 1080 x 1920.
TEST(CanvasTest, TheScaleBlendsWidthAndHeightInLogSpace) {
    const ScaleCase cases[] = {
        {1080, 1920, 0.0f, 1.0f},
        {1080, 1920, 1.0f, 1.0f},
        {540, 960, 0.5f, 0.5f},
        {1080, 2340, 0.0f, 1.0f},
        {1080, 2340, 1.0f, 2340.0f / 1920.0f},
        // Twice as wide, same height: halfway in log space is the square root of two.
        {2160, 1920, 0.5f, std::sqrt(2.0f)},
    };
    World world;
    SceneObject& object = world.CreateObject("Canvas");
    Canvas& canvas = object.AddComponent<Canvas>();
    for (const ScaleCase& c : cases) {
        // The world is not stepped between these changes and the reading, so ScaleFactor must
        // follow a new size and match at once.
        world.Subsystem<Display>().SetLogicalSize(c.width, c.height);
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.ScaleFactor(), c.expected, 1e-4f) << c.width << "x" << c.height;
    }
}

class UiLayoutTest : public WorldFixture {
protected:
    void SetUp() override {
        // The expected corners assume a logical display of 1080 x 1920. Both ratios are then 2, so
        // the match setting does not affect these tests.
        root = &Create("Canvas");
        root->AddComponent<Canvas>().referenceResolution = {540, 960};  // 2 pixels per unit
    }
    // The position is the offset of the pivot from the anchor, in canvas units. The size is added
    // to the span between the anchors, so with equal anchors it is the whole size, and with
    // stretched ones a negative value leaves a margin.
    SceneObject& Widget(SceneObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot, glm::vec2 size, glm::vec2 position) {
        SceneObject& object = Create("Widget", &parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = anchorMin;
        rect.anchorMax = anchorMax;
        rect.pivot = pivot;
        rect.sizeDelta = size;
        object.SetLocalPosition({position, 0});
        return object;
    }
    // Compute works in the object's own units and ToScreen carries them to pixels, including any
    // scale. A failed Compute is recorded but does not stop the test, so a corner comparison may
    // fail after it as well.
    static std::pair<glm::vec2, glm::vec2> Corners(const SceneObject& object) {
        UiRect rect;
        EXPECT_TRUE(UiLayout::Compute(object, rect));
        return {rect.ToScreen(rect.min), rect.ToScreen(rect.min + rect.size)};
    }
    SceneObject* root = nullptr;
};

TEST_F(UiLayoutTest, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
    // Pinned to the bottom centre, pivot at its bottom, lifted by 40 units.
    auto [lo, hi] = Corners(Widget(*root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {200, 100}, {0, 40}));
    // 200 units are 400 pixels, half of them on each side of 540. The bottom lies 40 units or 80
    // pixels up, and the 100 units of height end at 80 + 200 = 280.
    EXPECT_EQ(lo, glm::vec2(540 - 200, 80));
    EXPECT_EQ(hi, glm::vec2(540 + 200, 280));
    // Stretched across the top with a 10-unit margin on each side.
    auto [slo, shi] = Corners(Widget(*root, {0, 1}, {1, 1}, {0.5f, 1}, {-20, 50}, {0, 0}));
    // The anchors span 540 units and the size takes 20 away: 520 units or 1040 pixels, from 20 to
    // 1060. With the pivot at the top, the 50 units hang down 100 pixels from 1920.
    EXPECT_EQ(slo, glm::vec2(20, 1920 - 100));
    EXPECT_EQ(shi, glm::vec2(1060, 1920));
}

TEST_F(UiLayoutTest, ScaleActsAroundThePivotAndCarriesToChildren) {
    SceneObject& panel =
        Widget(*root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    SceneObject& child = Widget(panel, {1, 1}, {1, 1}, {1, 1}, {20, 20}, {0, 0});
    // The scale is set after the child was placed, so the child has to pick it up from its parent
    // when it is laid out.
    panel.SetLocalScale({2, 2, 1});
    auto [lo, hi] = Corners(panel);
    // 100 units at 2 pixels each and scale 2 make 400 pixels, 200 to each side of the centre.
    EXPECT_EQ(lo, glm::vec2(540 - 200, 960 - 200));
    EXPECT_EQ(hi, glm::vec2(540 + 200, 960 + 200));
    auto [clo, chi] = Corners(child);
    // The child's upper right corner is pinned to the panel's, at 540 + 200 and 960 + 200. Its 20
    // units take the panel's scale too: 20 * 2 * 2 = 80 pixels.
    EXPECT_EQ(chi, glm::vec2(740, 1160));
    EXPECT_EQ(clo, glm::vec2(740 - 80, 1160 - 80));
}

// The return value is how a caller learns that there is no canvas above the object.
TEST_F(UiLayoutTest, AnObjectOutsideACanvasHasNoLayout) {
    SceneObject& loose = Create("Loose");
    UiRect rect;
    EXPECT_FALSE(UiLayout::Compute(loose, rect));
}

// Origin 0 fills from the left or the bottom and 1 from the right or the top. For the radial
// method 0 starts at the bottom and 2 at the top.
struct FillCase {
    Image::FillMethod method;
    int origin;
    float amount;
    glm::vec2 inside;   // a point (in the 100 x 100 rectangle, from its corner) that is filled
    glm::vec2 outside;  // and one that is not
};

// The area of triangles that cover a point of the rectangle's space.
bool Covered(const UiMeshBuilder& builder, glm::vec2 p) {
    // The vertices are read as a plain list, three to a triangle with no shared corners.
    const auto& v = builder.Vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        auto side = [](glm::vec2 p0, glm::vec2 p1, glm::vec2 q) {
            return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x);
        };
        // Each value tells on which side of an edge the point lies. In the triangle (0,0),
        // (100,0), (100,100) the point (80,20) gives 2000, 2000 and 6000 and is covered; (20,80)
        // gives 8000, 8000 and -6000 and is not. Only mixed signs mean outside, so either winding
        // works and a point on an edge counts as covered.
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) {
            return true;
        }
    }
    return false;
}

TEST(ImageFillTest, FillMethodsCoverTheRightPart) {
    using M = Image::FillMethod;
    const FillCase cases[] = {
        {M::Horizontal, 0, 0.3f, {20, 50}, {40, 50}},
        {M::Horizontal, 1, 0.3f, {80, 50}, {60, 50}},
        {M::Vertical, 0, 0.5f, {50, 40}, {50, 60}},
        {M::Vertical, 1, 0.5f, {50, 60}, {50, 40}},
        // From the top, clockwise, a quarter: the upper right corner.
        {M::Radial, 2, 0.25f, {80, 80}, {20, 80}},
        {M::Radial, 2, 0.75f, {20, 20}, {20, 80}},
        // From the bottom, clockwise: the lower left first.
        {M::Radial, 0, 0.25f, {20, 20}, {80, 20}},
    };
    World world;
    SceneObject& object = world.CreateObject("Image");
    Image& image = object.AddComponent<Image>();
    UiRect rect;
    rect.min = {0, 0};
    rect.size = {100, 100};
    for (const FillCase& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.amount);
        // A fresh builder for each case, so that triangles of an earlier case cannot cover a point
        // of this one.
        UiMeshBuilder builder;
        image.Build(builder, rect);
        EXPECT_TRUE(Covered(builder, c.inside)) << static_cast<int>(c.method) << " " << c.amount;
        EXPECT_FALSE(Covered(builder, c.outside)) << static_cast<int>(c.method) << " " << c.amount;
    }
    // Nothing filled must mean no vertices at all, not triangles without area.
    image.SetFillAmount(0.0f);
    image.fillMethod = M::Radial;
    UiMeshBuilder empty;
    image.Build(empty, rect);
    EXPECT_TRUE(empty.Vertices().empty());
    // An amount above 1 is clamped when it is set, so it reads back as 1.
    image.SetFillAmount(7.0f);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
}

TEST(FontTest, TurkishAndCyrillicLettersAreInTheFont) {
    Font* font = Font::Regular();
    ASSERT_NE(font, nullptr);
    for (uint32_t c : Font::DecodeUtf8("İıŞşĞğÜüÖöÇç ЦЕXЖЩЯ")) {
        EXPECT_TRUE(font->GetGlyph(c).present) << "U+" << std::hex << c;
    }
    EXPECT_FALSE(font->GetGlyph(0x4E00).present);  // not in the font: drawn as '?'
    ASSERT_NE(Font::Bold(), nullptr);
    EXPECT_TRUE(Font::Bold()->GetGlyph(0x130).present);
}

TEST(FontTest, Utf8DecodingReplacesMalformedBytes) {
    // Two-byte letters are put together from both bytes: 0xC3 0x9C becomes 0xDC and 0xC4 0xB0
    // becomes 0x130.
    EXPECT_EQ(Font::DecodeUtf8("YÜKLENİYOR"),
              (std::vector<uint32_t>{'Y', 0xDC, 'K', 'L', 'E', 'N', 0x130, 'Y', 'O', 'R'}));
    EXPECT_EQ(Font::DecodeUtf8("a\xC3"), (std::vector<uint32_t>{'a', 0xFFFD}));        // cut short
    // Each byte of an overlong form gets a replacement of its own, so two bytes give two. For the
    // surrogate below only the first value is checked, which leaves the count open.
    EXPECT_EQ(Font::DecodeUtf8("\xC0\xAF"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));  // overlong
    EXPECT_EQ(Font::DecodeUtf8("\xED\xA0\x80").front(), 0xFFFDu);                      // surrogate
}

class TextLayoutTest : public ::testing::Test {
protected:
    World world;
    // Initialised from world, so world has to stay declared above it. The component belongs to the
    // world's object; this is only a reference.
    Text& text = world.CreateObject("Label").AddComponent<Text>();
    static glm::vec2 Min(const std::vector<Text::PlacedGlyph>& g) {
        // Starts beyond any real position so that the first glyph replaces it. An empty list gives
        // 1e9 here and -1e9 in Max.
        glm::vec2 m(1e9f);
        for (const auto& p : g) {
            m = glm::min(m, p.lo);
        }
        return m;
    }
    static glm::vec2 Max(const std::vector<Text::PlacedGlyph>& g) {
        glm::vec2 m(-1e9f);
        for (const auto& p : g) {
            m = glm::max(m, p.hi);
        }
        return m;
    }
};

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInTheRectangle) {
    text.SetText("LEVEL 12");
    text.fontSize = 40;
    const glm::vec2 rectMin{0, 0}, rectSize{600, 200};
    text.alignment = Text::Alignment::UpperLeft;
    auto upperLeft = text.Layout(rectMin, rectSize);
    // The bounds are those of the glyph quads, which need not touch the rectangle's edges, so the
    // checks allow a margin: 10 units sideways, and one font size of 40 up or down.
    EXPECT_LT(Min(upperLeft).x, 10.0f);
    EXPECT_GT(Max(upperLeft).y, 160.0f);
    text.alignment = Text::Alignment::LowerRight;
    auto lowerRight = text.Layout(rectMin, rectSize);
    EXPECT_GT(Max(lowerRight).x, 590.0f);
    EXPECT_LT(Min(lowerRight).y, 40.0f);
    text.alignment = Text::Alignment::MiddleCenter;
    auto centred = text.Layout(rectMin, rectSize);
    EXPECT_NEAR((Min(centred).x + Max(centred).x) / 2, 300.0f, 4.0f);
    EXPECT_NEAR((Min(centred).y + Max(centred).y) / 2, 100.0f, 8.0f);
    EXPECT_EQ(centred.size(), 7u);  // the blank has no quad
}

TEST_F(TextLayoutTest, LongTextWrapsAtSpacesAndNewlinesBreakLines) {
    text.fontSize = 40;
    text.alignment = Text::Alignment::UpperLeft;
    text.SetText("NO THANKS NO THANKS NO THANKS");
    auto wrapped = text.Layout({0, 0}, {260, 400});
    // The width of 260 plus 2 units of slack.
    EXPECT_LE(Max(wrapped).x, 262.0f);
    text.wrap = false;
    auto single = text.Layout({0, 0}, {260, 400});
    EXPECT_GT(Max(single).x, 500.0f);
    // Y grows upward, so further lines push the lowest edge down, here by more than one font size.
    EXPECT_GT(Min(single).y, Min(wrapped).y + 40.0f) << "wrapping adds lines below";
    text.SetText("A\nB");
    auto lines = text.Layout({0, 0}, {260, 400});
    ASSERT_EQ(lines.size(), 2u);
    // Wrapping is still off, so the break comes from the newline alone, which has no quad itself.
    // The second letter's top must lie below the first one's bottom.
    EXPECT_LT(lines[1].hi.y, lines[0].lo.y);
}

}  // namespace
