/*
 * Writes JSON files into a temporary asset folder and checks what the loader makes of them. A file
 * is read through ResourceLoader into a Template, and InstantiateTemplate builds the objects, sets
 * component fields by name, resolves the paths between objects and then runs the creation hooks.
 * The loader's root folder is shared state, so the fixture points it at the temporary folder and
 * sets it back afterwards. The failure tests capture the log and check that no objects remain.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/SceneLoader.h"
#include "platform/resources/Template.h"
#include "support/WorldFixture.h"

namespace {

enum class Mode { Idle, Walk, Attack };

// Has fields of the kinds a template can fill: numbers, an enum, a colour, references to objects
// and components, a list and an asset path. The defaults differ from what the first test writes,
// so a field that was not read is noticed.
class Probe : public Component {
public:
    STAGESTRIKE_COMPONENT(Probe)
    int32_t count = 1;
    float speed = 0.5f;
    Mode mode = Mode::Idle;
    glm::vec4 tint{1.0f};
    ObjectRef<SceneObject> target;
    ObjectRef<Probe> partner;
    std::vector<ObjectRef<SceneObject>> points;
    AssetRef<Template> spawn;
    // Not listed in Fields, so no template can set it; only the creation hook does.
    bool partnerSeenAtCreation = false;

    // These names are the keys a template uses, and a key that is not listed here is an error.
    void Fields(FieldVisitor& v) override {
        Field(v, "count", count);
        Field(v, "speed", speed);
        Field(v, "mode", mode);
        Field(v, "tint", tint);
        Field(v, "target", target);
        Field(v, "partner", partner);
        Field(v, "points", points);
        Field(v, "spawn", spawn);
    }
    // Notes whether the reference was already set when the hook ran, which could not be told
    // afterwards.
    void OnCreated() override { partnerSeenAtCreation = static_cast<bool>(partner); }
};

}  // namespace

// The names follow the order of the enum's values, since a template may give either: "Attack", or
// 1 for Walk. Used at global scope, which is why the unnamed namespace closes before it and opens
// again after it.
STAGESTRIKE_ENUM_NAMES(Mode, "Idle", "Walk", "Attack");

namespace {

class TemplateTest : public WorldFixture {
protected:
    void SetUp() override {
        ComponentRegistry::Program().Register<Probe>();
        ResourceLoader::SetRoot(assets.Path());
    }
    // The root is static and outlives the test, so later tests in the same program would look into
    // a deleted folder without this.
    void TearDown() override { ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR); }

    void Write(const std::string& resourcePath, const std::string& text) {
        const std::string file = assets.Path() + "/" + resourcePath + ".json";
        // An ofstream does not create folders, so they have to exist first. The stream below is a
        // temporary that closes at the end of its statement, so the file is complete before
        // anything loads it.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << text;
    }

    TemporaryDirectory assets;
};

TEST_F(TemplateTest, BuildsTheTreeWithFieldsTransformsAndResolvedReferences) {
    Write("Props/Pair", R"({
      "name": "Pair", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [ { "type": "Probe", "fields": {
          "count": 7, "speed": 2.5, "mode": "Attack", "tint": "#ff000080",
          "target": "Right/Tip", "partner": "Right", "points": [".", "Right/Tip"],
          "spawn": "Props/Other" } } ],
      "children": [
        { "name": "Right", "active": false, "scale": [2, 2, 2],
          "components": [ { "type": "Probe", "enabled": false, "fields": { "mode": 1 } } ],
          "children": [ { "name": "Tip" } ] }
      ] })");
    SceneObject* pair = InstantiateTemplate(*world, "Props/Pair");
    ASSERT_NE(pair, nullptr);
    Probe* probe = pair->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->mode, Mode::Attack);
    // The last two digits of "#ff000080" are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(probe->tint.w, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(probe->target.Get(), pair->Find("Right/Tip"));
    // The path names an object; the reference then takes the component of its own type from it.
    EXPECT_EQ(probe->partner.Get(), pair->Find("Right")->GetComponent<Probe>());
    EXPECT_TRUE(probe->partnerSeenAtCreation) << "references are resolved before hooks run";
    ASSERT_EQ(probe->points.size(), 2u);
    EXPECT_EQ(probe->points[0].Get(), pair);
    EXPECT_EQ(probe->spawn.path, "Props/Other");
    EXPECT_EQ(pair->Layer(), 3);
    EXPECT_FALSE(pair->Find("Right")->ActiveSelf());
    EXPECT_FALSE(pair->Find("Right")->GetComponent<Probe>()->Enabled());
    EXPECT_EQ(pair->Find("Right")->GetComponent<Probe>()->mode, Mode::Walk);
    EXPECT_NEAR(pair->Position().z, 3.0f, 1e-5f);
    // Tip has no scale in the file, so its 2 comes from its parent Right.
    EXPECT_NEAR(pair->Find("Right/Tip")->LossyScale().x, 2.0f, 1e-5f);
}

TEST_F(TemplateTest, NestedTemplatesWithOverridesAndTheirOwnReferenceScope) {
    Write("Characters/Enemy/Grunt", R"({
      "name": "Grunt",
      "components": [ { "type": "Probe", "fields": { "count": 1, "target": "Head" } } ],
      "children": [ { "name": "Head" } ] })");
    Write("Levels/Stage", R"({
      "name": "Stage",
      "components": [ { "type": "Probe", "fields": { "target": "Enemy/Head" } } ],
      "children": [
        { "template": "Characters/Enemy/Grunt", "name": "Enemy", "position": [0, 0, 5],
          "overrides": [ { "path": ".", "type": "Probe", "fields": { "count": 9,
                           "partner": "." } } ],
          "children": [ { "name": "Hat" } ] } ] })");
    SceneObject* stage = InstantiateTemplate(*world, "Levels/Stage");
    ASSERT_NE(stage, nullptr);
    SceneObject* enemy = stage->Find("Enemy");
    ASSERT_NE(enemy, nullptr);
    Probe* enemyProbe = enemy->GetComponent<Probe>();
    // The override wins over the 1 in Grunt's own file, while the target, which it does not
    // mention, keeps Grunt's value.
    EXPECT_EQ(enemyProbe->count, 9);
    EXPECT_EQ(enemyProbe->target.Get(), enemy->Find("Head")) << "inner paths start at Grunt";
    // The two "." in the override differ: as its "path" it picks the root of the nested Grunt, as
    // the value of "partner" it means the root of Stage.
    EXPECT_EQ(enemyProbe->partner.Get(), stage->GetComponent<Probe>())
        << "override paths start at the outer template";
    // The outer template can reach into the nested one by the name it gave it, "Enemy" and not
    // "Grunt".
    EXPECT_EQ(stage->GetComponent<Probe>()->target.Get(), enemy->Find("Head"));
    // Children listed next to "template" are added to the ones the nested template brings along.
    EXPECT_NE(enemy->Find("Hat"), nullptr);
    EXPECT_NEAR(enemy->LocalPosition().z, 5.0f, 1e-6f);
}

struct BrokenCase {
    const char* name;
    const char* text;   // null: no file at all
    const char* error;  // a fragment of the logged error
};

class BrokenTemplate : public TemplateTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplate, LogsThePathAndTheProblemAndCreatesNothing) {
    const BrokenCase& c = GetParam();
    if (c.text != nullptr) {
        Write("Broken/Case", c.text);
    }
    // Has to exist before the template is instantiated, since it can only collect lines logged
    // during its lifetime.
    Log::Capture log;
    EXPECT_EQ(InstantiateTemplate(*world, "Broken/Case"), nullptr);
    // Counted without a step in between: a fault two levels down, like the layer of 40, must not
    // leave its parents behind for even a moment.
    EXPECT_EQ(world->ObjectCount(), 0u);
    EXPECT_TRUE(log.ContainsError("Broken/Case")) << c.name;
    EXPECT_TRUE(log.ContainsError(c.error)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Content, BrokenTemplate,
    ::testing::Values(
        BrokenCase{"missing", nullptr, "no template at"},
        BrokenCase{"bad json", "{ \"name\": ", "not valid JSON"},
        BrokenCase{"unknown type", R"({"components":[{"type":"Wepon"}]})",
                   "unknown component type 'Wepon'"},
        BrokenCase{"wrong field type",
                   R"({"components":[{"type":"Probe","fields":{"count":"x"}}]})",
                   "field count: expected a 32-bit integer"},
        BrokenCase{"misspelt field", R"({"components":[{"type":"Probe","fields":{"cuont":1}}]})",
                   "has no field 'cuont'"},
        BrokenCase{"dangling path",
                   R"({"components":[{"type":"Probe","fields":{"target":"Nowhere"}}]})",
                   "no object at 'Nowhere'"},
        BrokenCase{"wrong component", R"({"children":[{"name":"A"}],
                   "components":[{"type":"Probe","fields":{"partner":"A"}}]})",
                   "has no Probe"},
        BrokenCase{"unknown member", R"({"chidlren":[]})", "unknown member 'chidlren'"},
        BrokenCase{"self nesting", R"({"template":"Broken/Case"})", "nest more than"},
        BrokenCase{"broken child deep down", R"({"children":[{"children":[{"layer":40}]}]})",
                   "layer must be"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "bad json"
        // becomes "bad_json".
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(TemplateTest, InstantiatesAtAPoseUnderAParent) {
    Write("Weapons/Stick", R"({"name":"Stick","position":[0,0,9]})");
    SceneObject& pivot = Create("pivot");
    pivot.SetPosition({10, 0, 0});
    // The pose is given in world space and replaces the position in the file. With the parent at x
    // = 10, the world x of 1 becomes a local x of 1 - 10 = -9.
    SceneObject* stick = InstantiateTemplate(*world, "Weapons/Stick", glm::vec3(1, 2, 3),
                                             Euler::ToQuat({0, 90, 0}), &pivot);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->Parent(), &pivot);
    EXPECT_NEAR(stick->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(stick->LocalPosition().x, -9.0f, 1e-5f);
    EXPECT_NEAR(stick->EulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TemplateTest, AsynchronousLoadsCompleteNoEarlierThanTheNextFrame) {
    Write("UIPrefabs/UIMainMenu", R"({"name":"UIMainMenu"})");
    auto request = ResourceLoader::LoadAsync<Template>(*world, "UIPrefabs/UIMainMenu");
    // However small the file, the request must not be finished before a frame has passed, so
    // callers can rely on the same order each time.
    EXPECT_FALSE(request->IsDone());
    Step();
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->asset, nullptr);
    EXPECT_EQ(request->asset->Path(), "UIPrefabs/UIMainMenu");
}

TEST_F(TemplateTest, ReleasesAssetsThatNothingHolds) {
    Write("VFX/FireDeath", R"({"name":"FireDeath"})");
    // Empties what earlier loads left behind, so the counts below concern this one template only.
    ResourceLoader::ClearCache();
    std::shared_ptr<Template> held = ResourceLoader::Load<Template>("VFX/FireDeath");
    EXPECT_EQ(ResourceLoader::Load<Template>("VFX/FireDeath"), held) << "loaded once";
    // Nothing is released while held shares the template with the cache. After the reset the cache
    // is the last owner and lets it go.
    EXPECT_EQ(ResourceLoader::ReleaseUnused(), 0u);
    held.reset();
    EXPECT_EQ(ResourceLoader::ReleaseUnused(), 1u);
    EXPECT_EQ(ResourceLoader::CachedCount(), 0u);
}

TEST_F(TemplateTest, PathsNeverLeaveTheAssetFolder) {
    // A refused path comes back as an empty string. The second path enters one folder and leaves
    // two, so it ends above the root even though it does not start with "..".
    EXPECT_EQ(ResourceLoader::FilePath("../etc/passwd", ".json"), "");
    EXPECT_EQ(ResourceLoader::FilePath("Sound/../../x", ".json"), "");
    EXPECT_EQ(ResourceLoader::FilePath("/etc/passwd", ".json"), "");
    EXPECT_NE(ResourceLoader::FilePath("Sound/UI/Click", ".wav"), "");
}

TEST_F(TemplateTest, AsynchronousSceneLoadReportsProgressAndReplacesTheRoots) {
    Write("Scenes/City", R"({"name":"City"})");
    SceneObject& manager = Create("manager");
    world->MarkSurvivesSceneChange(manager);
    // A reference that turns false once its object is destroyed, which a plain pointer could not
    // show.
    ObjectRef<SceneObject> old = &Create("old scene");
    auto load = SceneLoader::LoadAsync(*world, "Scenes/City");
    float lastProgress = 0.0f;
    int frames = 0;
    // The limit of 10 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    while (!load->IsDone() && frames < 10) {
        Step();
        EXPECT_GE(load->progress, lastProgress);
        lastProgress = load->progress;
        ++frames;
    }
    ASSERT_TRUE(load->IsDone());
    EXPECT_GE(frames, 2);
    // The old scene is checked one step after the load reports that it is done, which leaves a
    // frame for its objects to go.
    Step();
    EXPECT_FALSE(old);
    EXPECT_NE(world->FindObject("City"), nullptr);
    EXPECT_NE(world->FindObject("manager"), nullptr);
}

// Nests the given number of "children" lists around one empty object. A depth of 2 gives
// {"children": [{"children": [{}]}]}, so there is one object more than the depth.
std::string NestedChildren(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "{\"children\": [";
    }
    text += "{}";
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text;
}

// Files a careless or hostile content maker could hand over: each gives an error line naming
// the template and no object, never a crash, a hang or gigabytes.
TEST_F(TemplateTest, HostileTemplatesAreRefusedWithAnErrorLine) {
    struct HostileCase {
        const char* name;
        std::string text;
        const char* error;
    };
    // Triple multiplies by three at each level: 1 + 3 + 9 and so on reaches 9841 with the level of
    // 6561 objects, and the next level passes 10000. Among the numbers, 1e999 is too large even
    // for a double, while 1e39 and 1e40 fit a double but exceed the largest float, about 3.4e38,
    // so the check has to hold for the float that is stored.
    const HostileCase cases[] = {
        {"Props/Triple",
         R"({"name": "Triple", "children": [ {"template": "Props/Triple"},
             {"template": "Props/Triple"}, {"template": "Props/Triple"} ]})",
         "more than 10000 objects"},
        {"Props/Deep", NestedChildren(20000), "more than 100 deep"},
        {"Props/InfinitePosition", R"({"position": [0, 1e999, 0]})", "finite"},
        {"Props/PastAFloat", R"({"scale": [1e39, 1, 1]})", "finite"},
        {"Props/InfiniteField",
         R"({"components": [ {"type": "Probe", "fields": {"speed": -1e999}} ]})", "finite"},
        {"Props/FloatOverflowInAList",
         R"({"components": [ {"type": "Probe", "fields": {"tint": [1, 1, 1e40, 1]}} ]})", "finite"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.text);
        Log::Capture log;
        EXPECT_EQ(InstantiateTemplate(*world, c.name), nullptr);
        EXPECT_TRUE(log.ContainsError(c.name)) << "the error names the template";
        EXPECT_TRUE(log.ContainsError(c.error));
        // The count is taken after a step, so objects whose removal waits for the end of a frame
        // do not count as left behind.
        world->Step(0.02f);
        EXPECT_EQ(world->ObjectCount(), 0u) << "nothing of it is left behind";
    }
}

TEST_F(TemplateTest, ATemplateThatFailedIsNotReadAgainNorLoggedAgain) {
    Write("Props/Broken", "{ not json");
    Log::Capture log;
    // Stands for a game that asks for the same template frame after frame: each attempt fails, but
    // only the first may log.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(InstantiateTemplate(*world, "Props/Broken"), nullptr);
    }
    size_t lines = 0;
    for (const Log::Line& line : log.Lines()) {
        // The comparison adds 1 for a line that names the template and 0 otherwise.
        lines += line.text.find("Props/Broken") != std::string::npos;
    }
    EXPECT_EQ(lines, 1u);
    Write("Props/Broken", R"({"name": "Mended"})");
    // The failure is remembered along with the loaded assets, so a corrected file is read only
    // after the cache has been cleared.
    ResourceLoader::ClearCache();
    EXPECT_NE(InstantiateTemplate(*world, "Props/Broken"), nullptr)
        << "a cleared cache tries again";
}

}  // namespace
