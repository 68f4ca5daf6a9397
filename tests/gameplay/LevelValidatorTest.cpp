/*
 * Runs LevelValidator on real asset folders and checks the reports it returns. One suite takes its
 * cases from the level list itself, a test per index. The other builds a temporary asset root,
 * mostly links, whose list names a level with a blocked view. Both go through one helper that runs
 * the validator on chosen list indexes. The resource root and cache are static, so the fixtures
 * set the root and clear the cache before a run, and clear the cache again afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gameplay/LevelValidator.h"
#include "platform/resources/ResourceLoader.h"
#include "support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kLevelList = std::string(STAGESTRIKE_ASSET_DIR) + "/Managers/LevelManager.json";

// With exceptions switched off, malformed text gives a discarded value instead of a throw. A file
// that cannot be opened reads as empty input and ends the same way, so callers test
// is_discarded().
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The shipped list, read from the level manager's template.
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    const nlohmann::json list = ReadJson(kLevelList);
    // An unreadable list gives no names, so the range of test parameters below becomes Range(0, 0)
    // and holds no cases.
    if (list.is_discarded()) {
        return names;
    }
    // Order matters: the position of a name here is the index handed to the validator. An entry
    // without a name still takes its slot, as an empty string.
    for (const nlohmann::json& entry : list["components"][0]["fields"]["levelControl"]["levels"]) {
        names.push_back(entry.value("ElementName", std::string()));
    }
    return names;
}

// The numbers in only are indexes into the level list. A failed run is recorded with EXPECT
// because ASSERT cannot be used in a function that returns a value, so callers must check the size
// of the result before reading it.
std::vector<LevelValidator::Check> Validate(const std::string& data, std::vector<int> only) {
    LevelValidator::Settings settings;
    settings.dataDirectory = data;
    settings.only = std::move(only);
    std::vector<LevelValidator::Check> checks;
    std::string error;
    EXPECT_TRUE(LevelValidator().Run(settings, checks, error)) << error;
    return checks;
}

class ShippedLevelTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
        ResourceLoader::ClearCache();
    }
    void TearDown() override { ResourceLoader::ClearCache(); }
    TemporaryDirectory folder;
};

// Every level of the list: it builds, every enemy and barrel is in plain view from its stage's
// stand point, and the bot wins it in a level's worth of play.
TEST_P(ShippedLevelTest, TheBotWinsItWithNothingInTheWay) {
    const std::vector<LevelValidator::Check> checks = Validate(folder.File("data"), {GetParam()});
    ASSERT_EQ(checks.size(), 1u);
    const LevelValidator::Check& check = checks.front();
    SCOPED_TRACE(check.ToJson());
    EXPECT_TRUE(check.errors.empty());
    EXPECT_EQ(check.result, "won");
    // Both bounds are inclusive game time: a win at 14.9 fails as too short.
    EXPECT_GE(check.gameTime, 15.0);
    EXPECT_LE(check.gameTime, 75.0);
    EXPECT_EQ(check.hits, check.enemies);
    EXPECT_GE(check.stages, 2);
    EXPECT_LE(check.stages, 5);
}

// The count is read from the list when the tests are registered, so a level added there gets its
// test without a change here.
INSTANTIATE_TEST_SUITE_P(List, ShippedLevelTest,
                         ::testing::Range(0, static_cast<int>(ShippedLevels().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest needs test names that are unique and made of letters,
                             // digits and underscores, so each ElementName must be too.
                             return ShippedLevels()[static_cast<size_t>(info.param)];
                         });

// The asset folder with the level list replaced by one level of the test's own: everything else
// is the game's.
class BrokenLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path shipped = STAGESTRIKE_ASSET_DIR;
        const fs::path root = folder.File("assets");
        fs::create_directories(root / "Levels");
        fs::create_directories(root / "Managers");
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
            const std::string name = entry.path().filename().string();
            // These two folders already exist as real directories under the new root, and a link
            // of the same name could not be created.
            if (name != "Levels" && name != "Managers") {
                fs::create_directory_symlink(entry.path(), root / name);
            }
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "Managers")) {
            // Left out because the stream below would write through a link and overwrite the
            // shipped list.
            if (entry.path().filename() != "LevelManager.json") {
                fs::create_symlink(entry.path(), root / "Managers" / entry.path().filename());
            }
        }
        fs::copy_file(shipped.parent_path() / "tests/gameplay/fixtures/BlockedLevel.json",
                      root / "Levels/BlockedLevel.json");
        nlohmann::json list = ReadJson(kLevelList);
        nlohmann::json& levels = list["components"][0]["fields"]["levelControl"]["levels"];
        // A copy of a shipped entry keeps its other fields valid for the game; just the name and
        // the prefab path change.
        nlohmann::json entry = levels[0];
        entry["ElementName"] = "BlockedLevel";
        entry["LevelEnvrionmentPrefab"] = "Levels/BlockedLevel";
        levels = nlohmann::json::array({entry, entry});
        // The unnamed stream is closed at the end of this statement, so the list is complete on
        // disk before anything loads it.
        std::ofstream(root / "Managers/LevelManager.json") << list.dump(1);
        ResourceLoader::SetRoot(root.string());
        ResourceLoader::ClearCache();
    }
    void TearDown() override {
        ResourceLoader::ClearCache();
        // The static root outlives this fixture and must not keep pointing into its temporary
        // folder.
        ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    }
    TemporaryDirectory folder;
};

TEST_F(BrokenLevelTest, AWallBetweenTheStandPointAndAnEnemyIsReportedByName) {
    const std::vector<LevelValidator::Check> checks = Validate(folder.File("data"), {0});
    ASSERT_EQ(checks.size(), 1u);
    const LevelValidator::Check& check = checks.front();
    EXPECT_EQ(check.level, "BlockedLevel");
    EXPECT_EQ(check.stages, 2);
    // Exactly one error also shows that no other enemy or barrel was reported. The check must stop
    // the test here, since errors[0] is read next.
    ASSERT_EQ(check.errors.size(), 1u) << check.ToJson();
    EXPECT_EQ(check.errors[0], "stage 0 enemy 0: the view is blocked by Scenery/Wall");
    // The error travels in the table and in the JSON line.
    EXPECT_NE(LevelValidator::Table(checks).find("BlockedLevel: stage 0 enemy 0"),
              std::string::npos);
    // This parse may throw, so a line that is not valid JSON fails the test.
    const nlohmann::json line = nlohmann::json::parse(check.ToJson());
    EXPECT_EQ(line["errors"][0], check.errors[0]);
    EXPECT_EQ(line["level"], "BlockedLevel");
}

}  // namespace
