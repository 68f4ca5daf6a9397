/*
 * Renders two overlapping floors offscreen and measures which one shows in the overlap. For each
 * quality level the scene is drawn three times: with both floors, with the first alone and with
 * the second alone. The two single pictures tell what each floor looks like at a pixel, and
 * Compare uses them to decide which floor the joint picture shows there. A later floor that covers
 * the earlier one cleanly gives shares near zero, while depth fighting raises both the share of
 * the first floor and the number of changes between neighbours.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "gameplay/EnvrionmentController.h"
#include "gameplay/StageParent.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Display.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

Window* SharedWindow() {
    // Opened on the first call and kept until the process ends, so tests share one window. If
    // opening fails, the null result is kept as well and later calls do not try again.
    static std::unique_ptr<Window> window = [] {
        Window::Settings settings;
        settings.headless = true;
        return Window::Open(settings);
    }();
    return window.get();
}

// Two stages whose floors overlap on the walk from one to the next, as the levels' floors do,
// seen from the character's height at a grazing angle in the sun of the start scene. The first
// floor is red, the second blue and turned, like a checkerboard stage after another.
class FloorOverlapRenderTest : public WorldFixture {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs and has to cope with a
        // half-finished set-up.
        ASSERT_NE(SharedWindow(), nullptr) << "no offscreen GL context on this machine";
        Screen().SetLogicalSize(540, 960);
        Screen().SetRenderResolution(540, 960, false);
        ResourceLoader::SetRoot(assets.Path());
        // Assets cached under the previous root must not answer for paths of this folder.
        ResourceLoader::ClearCache();
        Write("Materials/First.material", R"({"kind": "Lit", "color": "#c04040"})");
        Write("Materials/Second.material", R"({"kind": "Lit", "color": "#4050c0"})");
        // Both floors lie at height 0, so their surfaces share one plane where they overlap and
        // plain depth values cannot put one reliably before the other. The order in stageParents
        // makes Stage1 the later stage.
        Write("Levels/Overlap.json", R"({"name": "Overlap",
            "components": [{"type": "EnvrionmentController",
                            "fields": {"stageParents": ["Stage0", "Stage1"]}}],
            "children": [
              {"name": "Stage0", "components": [{"type": "StageParent",
                  "fields": {"Floor": "Stage0/Floor"}}],
               "children": [{"name": "Floor", "scale": [2, 1, 2], "components": [
                  {"type": "MeshRenderer", "fields": {"mesh": "Plane",
                   "materials": ["Materials/First"], "castShadows": false}}]}]},
              {"name": "Stage1", "components": [{"type": "StageParent",
                  "fields": {"Floor": "Stage1/Floor"}}],
               "children": [{"name": "Floor", "position": [3, 0, 12], "rotation": [0, 30, 0],
                  "scale": [2, 1, 2], "components": [
                  {"type": "MeshRenderer", "fields": {"mesh": "Plane",
                   "materials": ["Materials/Second"], "castShadows": false}}]}]}]})");
        renderer = &Renderer::Attach(*world);
        SceneObject& eye = Create("Camera");
        // From 1.7 units up and pitched by 14 degrees, the view axis meets the ground about 6.8
        // units ahead, near z = 8.8, between the centres of the two floors.
        eye.SetPosition({0.0f, 1.7f, 2.0f});
        eye.SetEulerAngles({14.0f, 0.0f, 0.0f});
        eye.AddComponent<Camera>();
        SceneObject& sun = Create("Sun");
        sun.SetEulerAngles({50.0f, -35.0f, 0.0f});
        sun.AddComponent<DirectionalLight>();
        level = InstantiateTemplate(*world, "Levels/Overlap");
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override {
        // The world goes before the cache is emptied and the root changes; level points into it
        // and must not be used afterwards.
        world.reset();
        ResourceLoader::ClearCache();
        ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    }
    void Write(const std::string& name, const std::string& text) {
        // The name carries its own extension, because materials and levels end differently.
        const std::filesystem::path file = assets.Path() + "/" + name;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(file) << text;
    }
    // Also used to switch a hidden floor back on, so it relies on FindChild returning inactive
    // children. Valid for stages 0 and 1.
    SceneObject& FloorOf(int stage) {
        return *level->FindChild("Stage" + std::to_string(stage))->FindChild("Floor");
    }
    std::vector<glm::vec3> Frame() {
        // One step is needed before reading, so that the latest change of floor or quality level
        // is in the picture.
        Step();
        const std::vector<unsigned char> rgba = renderer->ReadPixels();
        std::vector<glm::vec3> colours(rgba.size() / 4);
        for (size_t i = 0; i < colours.size(); ++i) {
            // Four bytes per pixel become a colour from 0 to 1; the alpha byte is dropped.
            colours[i] = glm::vec3(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]) / 255.0f;
        }
        return colours;
    }

    TemporaryDirectory assets;
    Renderer* renderer = nullptr;
    SceneObject* level = nullptr;
};

// Where both floors could show, which one does: the later stage's everywhere, or a streaky mix
// when the depth test decides pixel by pixel.
struct OverlapLook {
    int overlapPixels = 0;
    float firstFloorShare = 0.0f;  // of the overlap's pixels
    float flipShare = 0.0f;        // of neighbouring overlap pixels that show different floors
};

OverlapLook Compare(const std::vector<glm::vec3>& both, const std::vector<glm::vec3>& firstOnly,
                    const std::vector<glm::vec3>& secondOnly, int width) {
    OverlapLook look;
    // Pixels left at -1 take no part in the counts below.
    std::vector<int> shows(both.size(), -1);  // 0 the first floor, 1 the second
    int first = 0;
    for (size_t i = 0; i < both.size(); ++i) {
        // Where the single pictures look alike, as in the background beyond both floors, the joint
        // picture cannot tell which floor is seen. The plain red and blue are about 0.71 apart,
        // far above this threshold.
        if (glm::distance(firstOnly[i], secondOnly[i]) < 0.15f) {
            continue;
        }
        shows[i] =
            glm::distance(both[i], firstOnly[i]) < glm::distance(both[i], secondOnly[i]) ? 0 : 1;
        ++look.overlapPixels;
        first += shows[i] == 0;
    }
    int pairs = 0;
    int flips = 0;
    for (size_t i = 0; i + 1 < both.size(); ++i) {
        // Only horizontal neighbours are paired. With a width of 540, pixel 539 ends a row and is
        // not compared with 540, which starts the next one.
        if ((i + 1) % width != 0 && shows[i] >= 0 && shows[i + 1] >= 0) {
            ++pairs;
            flips += shows[i] != shows[i + 1];
        }
    }
    // The lower bound of 1 avoids dividing by zero; without any counted pixel or pair the shares
    // come out as 0.
    look.firstFloorShare = static_cast<float>(first) / std::max(look.overlapPixels, 1);
    look.flipShare = static_cast<float>(flips) / std::max(pairs, 1);
    return look;
}

TEST_F(FloorOverlapRenderTest, TheLaterStagesFloorCoversTheOverlapWithoutStreaksAtEveryLevel) {
    for (int quality = 0; quality < Quality::Count(); ++quality) {
        SCOPED_TRACE(Quality::Levels()[quality].name);
        world->Subsystem<Quality>().SetLevel(quality);
        const std::vector<glm::vec3> both = Frame();
        FloorOf(1).SetActive(false);
        const std::vector<glm::vec3> firstOnly = Frame();
        FloorOf(1).SetActive(true);
        FloorOf(0).SetActive(false);
        const std::vector<glm::vec3> secondOnly = Frame();
        // Both floors must be on again before the next quality level draws its joint picture.
        FloorOf(0).SetActive(true);
        const OverlapLook look = Compare(both, firstOnly, secondOnly, Screen().Width());
        RecordProperty("flip_share_" + Quality::Levels()[quality].name,
                       std::to_string(look.flipShare));
        std::printf("overlap pixels %d, first floor %.4f, flips %.4f\n", look.overlapPixels,
                    look.firstFloorShare, look.flipShare);
        // This has to come before the share checks, as an empty overlap would give shares of 0 and
        // pass them. With 10,000 pixels, a share of 0.002 is 20 pixels.
        ASSERT_GT(look.overlapPixels, 10000) << "the camera should see the floors overlap";
        EXPECT_LT(look.firstFloorShare, 0.002f);
        EXPECT_LT(look.flipShare, 0.002f);
    }
}

}  // namespace
