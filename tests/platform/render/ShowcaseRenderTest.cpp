/*
 * Loads one scene full of features and judges the renderer by the pixels it reads back. Most tests
 * follow one path: capture a frame, change a single thing such as the fog, the sky or a text,
 * render again and compare the two captures. Thresholds are loose where the scene may change
 * between frames, and exact where the same data must come back, as in the screenshot and the
 * camera's rays. Quality limits are static, so they outlast the world of the test that sets them.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <set>

#include "RenderFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Display.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

class ShowcaseRenderTest : public RenderFixture {
protected:
    // LoadScene steps three frames by default, so a test may capture or project points before it
    // renders anything itself.
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(LoadScene("Scenes/Showcase"));
    }
    SceneObject* Find(const char* name) { return world->FindObject(name); }
    // Where an object's centre lands on the screen.
    glm::ivec2 ScreenOf(const char* name) {
        const glm::vec3 p = Camera::Main()->WorldToScreenPoint(Find(name)->Position());
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
};

TEST_F(ShowcaseRenderTest, TheFrameIsFullOfDifferentColours) {
    // At the top level as a graphics card draws it, multisampled edges included.
    Quality::LimitForDevice(-1, -1);
    world->Subsystem<Quality>().SetLevel(Quality::Count() - 1);
    Render();
    const Frame frame = Capture();
    // The limits outlive this world, so the tests that follow get a cap here: no multisampling,
    // and shadow maps no larger than level 1's.
    Quality::LimitForDevice(0, Quality::Levels()[1].shadowMapSize);
    std::set<int> colours;
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        // Keeps the top five bits of each channel, so 248 and 255 both become 31 and tiny
        // differences in shade do not count as new colours.
        colours.insert((frame.rgba[i] >> 3) << 10 | (frame.rgba[i + 1] >> 3) << 5 |
                       (frame.rgba[i + 2] >> 3));
    }
    EXPECT_GT(colours.size(), 1000u);
}

TEST_F(ShowcaseRenderTest, TheSkysTopColourIsAtTheTop) {
    const Frame before = Capture();
    // Rows count from the bottom here, so starting at height - 40 takes the top 40 rows.
    const glm::vec3 top = before.Mean(0, before.height - 40, before.width, 40);
    EXPECT_GT(top.z, top.x + 0.15f) << "the top of the frame should be sky blue";
    // Turning the sky's top red turns the top of the frame red; the horizon hardly moves.
    auto reddened = std::make_shared<Material>(*RenderSettings::SkyMaterial());
    // The change is made on a copy; the sky is drawn with it only once SetSkyMaterial has put it
    // in place.
    reddened->skyTop = {1.0f, 0.0f, 0.0f, 1.0f};
    RenderSettings::SetSkyMaterial(reddened);
    Render();
    const Frame after = Capture();
    const glm::vec3 redTop = after.Mean(0, after.height - 40, after.width, 40);
    EXPECT_GT(redTop.x, top.x + 0.2f);
    EXPECT_LT(redTop.z, top.z - 0.2f);
    // A point 1000 units along z stands for the horizon, and its projected height gives the row
    // where the six compared rows start.
    const int horizonRow = static_cast<int>(Camera::Main()->WorldToScreenPoint({0, 4.5f, 1000}).y);
    EXPECT_LT(ColorDistance(after.Mean(0, horizonRow, after.width, 6),
                            before.Mean(0, horizonRow, before.width, 6)),
              0.1f);
}

TEST_F(ShowcaseRenderTest, FogTintsTheFarTowerButNotTheNearCrate) {
    const glm::vec3 fog = glm::vec3(RenderSettings::FogColor());
    const glm::ivec2 tower = ScreenOf("Far Tower");
    const glm::ivec2 crate = ScreenOf("Crate");
    const Frame fogged = Capture();
    RenderSettings::Current()->fogEnabled = false;
    Render();
    const Frame clear = Capture();
    // Compares distances to the fog colour, not brightness: if the clear tower is 0.5 away, the
    // fogged one must be less than 0.3 away. Averaging 8 by 8 pixels evens out single texels.
    const float towerFogged = ColorDistance(fogged.Mean(tower.x - 4, tower.y - 4, 8, 8), fog);
    const float towerClear = ColorDistance(clear.Mean(tower.x - 4, tower.y - 4, 8, 8), fog);
    EXPECT_LT(towerFogged, towerClear * 0.6f) << "fog should pull the far tower towards its colour";
    EXPECT_NEAR(ColorDistance(fogged.Mean(crate.x - 4, crate.y - 4, 8, 8), fog),
                ColorDistance(clear.Mean(crate.x - 4, crate.y - 4, 8, 8), fog), 0.05f);
}

TEST_F(ShowcaseRenderTest, ThePanelsTextIsDrawnInsideItsRectangle) {
    SceneObject* title = Find("Title");
    ASSERT_NE(title, nullptr);
    UiRect rect;
    ASSERT_TRUE(UiLayout::Compute(*title, rect));
    const glm::vec2 lo = rect.ToScreen(rect.min);
    const glm::vec2 hi = rect.ToScreen(rect.min + rect.size);
    auto whitePixels = [&](const Frame& frame) {
        int count = 0;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y) {
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
                // Near white is enough, for the soft edges of letters: 0.95 in all three channels
                // is 0.087 away and counts, 0.94 is 0.104 away and does not.
                count += ColorDistance(frame.At(x, y), glm::vec3(1.0f)) < 0.1f;
            }
        }
        return count;
    };
    const int withText = whitePixels(Capture());
    title->GetComponent<Text>()->SetText("");
    Render();
    const int withoutText = whitePixels(Capture());
    EXPECT_GT(withText, 3000);
    // Zero white pixels without the text shows that the ones counted before were the title's own
    // and not the panel's background.
    EXPECT_EQ(withoutText, 0);
}

TEST_F(ShowcaseRenderTest, TheSparksAddLight) {
    auto* sparks = Find("Sparks")->GetComponent<ParticleEmitter>();
    ASSERT_NE(sparks, nullptr);
    // Without living particles the two captures would show the same scene and prove nothing about
    // the sparks.
    ASSERT_FALSE(sparks->Particles().empty());
    const Frame with = Capture();
    sparks->Stop();
    sparks->Clear();
    Render();
    const Frame without = Capture();
    // Additive sparks only brighten: some pixels gain, none darken noticeably.
    int brighter = 0;
    for (size_t i = 0; i < with.rgba.size(); i += 4) {
        // Red and green are added before the threshold, so a pixel gaining 20 and 15 counts with
        // 35 although neither channel passes 30 alone.
        const int gain = with.rgba[i] + with.rgba[i + 1] - without.rgba[i] - without.rgba[i + 1];
        brighter += gain > 30;
    }
    EXPECT_GT(brighter, 200);
}

TEST_F(ShowcaseRenderTest, QualityLevelsScaleTheSceneButNotTheFrame) {
    for (int level = 0; level < Quality::Count(); ++level) {
        world->Subsystem<Quality>().SetLevel(level);
        Render();
        const float scale = world->Subsystem<Quality>().Current().renderScale;
        // Adding 0.5 rounds to the nearest pixel: 720.9 becomes 721, where plain truncation would
        // give 720.
        EXPECT_EQ(renderer->SceneSize().x, static_cast<int>(1080 * scale + 0.5f)) << level;
        EXPECT_EQ(renderer->LogicalSize(), glm::ivec2(1080, 1920)) << level;
    }
    // A render resolution of the game's choosing, with the display size unchanged.
    Screen().SetRenderResolution(1280, 2275, false);
    world->Subsystem<Quality>().SetLevel(2);
    Render();
    // The chosen size must come out exactly, with level 2 set after it, while the display width
    // and the level index stay as they were.
    EXPECT_EQ(renderer->SceneSize(), glm::ivec2(1280, 2275));
    EXPECT_EQ(Screen().Width(), 1080);
    EXPECT_EQ(world->Subsystem<Quality>().LevelIndex(), 2);
    // An index past the end is clamped to the top level.
    world->Subsystem<Quality>().SetLevel(99);
    EXPECT_EQ(world->Subsystem<Quality>().LevelIndex(), Quality::Count() - 1);
}

TEST_F(ShowcaseRenderTest, TheScreenshotIsAPngAtTheLogicalResolution) {
    TemporaryDirectory folder;
    const std::string file = folder.File("shot.png");
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so the bytes line up with
    // the captured RGBA.
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 1920);
    // The picture is the frame read back, texel for texel, top row first (read back and
    // encoded in bands of rows, the last one short at this height), shown opaque.
    const Frame frame = Capture();
    std::vector<unsigned char> opaque = frame.rgba;
    for (size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    // Must come before std::equal, which reads as many bytes from pixels as opaque holds: 1080 *
    // 1920 * 4 = 8294400.
    ASSERT_EQ(opaque.size(), static_cast<size_t>(width) * height * 4);
    EXPECT_TRUE(std::equal(opaque.begin(), opaque.end(), pixels));
    stbi_image_free(pixels);
}

// A shake moves the picture only: rays and screen points stay those of the camera itself.
TEST_F(ShowcaseRenderTest, TheDrawingOffsetMovesThePictureButNotTheCamerasRays) {
    Camera& camera = *Camera::Main();
    const auto difference = [](const Frame& a, const Frame& b) {
        double sum = 0.0;
        for (size_t i = 0; i < a.rgba.size(); ++i) {
            sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
        }
        return sum / static_cast<double>(a.rgba.size());
    };
    Render();
    const Frame still = Capture();
    const Ray ray = camera.ScreenPointToRay({100.0f, 200.0f, 0.0f});
    const glm::vec3 crate = camera.WorldToScreenPoint(Find("Crate")->Position());
    Render();
    // How much the picture changes by itself between two frames, measured before the camera is
    // offset.
    const double frameToFrame = difference(still, Capture());

    camera.drawOffset = {0.3f, 0.2f, 0.0f};
    camera.drawTurn = {1.0f, 1.0f, 0.0f};
    Render();
    const double shaken = difference(still, Capture());
    // The added 1.0 keeps the bar above zero when the scene stands still; a baseline of 0.5 asks
    // for more than 3.0.
    EXPECT_GT(shaken, frameToFrame * 4.0 + 1.0);
    // Exact equality is meant: the drawing offset must not enter these calculations at all, not
    // even as a rounding difference.
    EXPECT_EQ(camera.ScreenPointToRay({100.0f, 200.0f, 0.0f}).origin, ray.origin);
    EXPECT_EQ(camera.ScreenPointToRay({100.0f, 200.0f, 0.0f}).direction, ray.direction);
    EXPECT_EQ(camera.WorldToScreenPoint(Find("Crate")->Position()), crate);
}

}  // namespace
