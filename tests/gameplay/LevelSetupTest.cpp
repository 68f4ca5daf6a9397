/*
 * Runs the game's set-up routine on a level made of small templates and checks the outcome:
 * enemies in place of placeholders, counters, character position, weapon and floor tiling. Further
 * cases take the level down again, or put broken levels in the list to see them passed over.
 * Changes to the level list, the asset files or the aim pivot have to be made before SetUpLevel,
 * which runs the routine to its end. The expected numbers come from the templates written by
 * LevelTemplatesFixture.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/LevelTemplatesFixture.h"
#include "gameplay/SetupCharacter.h"
#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/Drill.h"

namespace {

class LevelSetupTest : public LevelTemplatesFixture {};

TEST_F(LevelSetupTest, EachStageReplacesItsPlaceholdersByEnemiesInOrder) {
    ASSERT_TRUE(SetUpLevel());
    const std::vector<StageParent*> stages = game->Stages();
    ASSERT_EQ(stages.size(), 3u);
    const auto& first = stages[0]->EnemysCharacter;
    ASSERT_EQ(first.size(), 3u);
    // The placeholders ask for kinds 1, 0, 1, and the enemy list holds Grunt at 0 and Boss at 1.
    EXPECT_EQ(Kind(first[0]), "Boss");
    EXPECT_EQ(Kind(first[1]), "Grunt");
    EXPECT_EQ(Kind(first[2]), "Boss");
    // The placeholders are still children of the stage after set-up, so each enemy can be compared
    // with the one it replaced.
    const std::vector<SceneObject*>& placeholders = stages[0]->EnemysParent->Children();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT(glm::distance(first[i]->Object().Position(), placeholders[i]->Position()), 1e-4f);
        EXPECT_GT(glm::dot(first[i]->Object().Forward(), placeholders[i]->Forward()), 0.9999f);
        EXPECT_FALSE(placeholders[i]->ActiveSelf()) << "placeholders are hidden";
        EXPECT_EQ(first[i]->WhichStageIndexChar, 0);
        EXPECT_EQ(first[i]->Object().Parent(), nullptr) << "enemies stand at the scene root";
        EXPECT_TRUE(first[i]->animator->GetBool("Idle"));
    }
    EXPECT_TRUE(stages[1]->EnemysCharacter.empty()) << "a stage without placeholders";
    ASSERT_EQ(stages[2]->EnemysCharacter.size(), 1u) << "the missing template is skipped";
    // The remaining enemy carries the index of its stage, which is 2 even though stage 1 has no
    // enemies.
    EXPECT_EQ(stages[2]->EnemysCharacter[0]->WhichStageIndexChar, 2);
}

TEST_F(LevelSetupTest, TheLevelCountsItsEnemiesListsThemPerStageAndPlacesTheCharacter) {
    ASSERT_TRUE(SetUpLevel());
    // Three from stage 0, none from stage 1 and one from stage 2, where the skipped placeholder
    // does not count.
    EXPECT_EQ(game->CurrentLevelMaxEnemyCount, 4);
    ASSERT_EQ(game->stageDatas.size(), 3u);
    EXPECT_EQ(game->stageDatas[0].EnemyChars.size(), 3u);
    EXPECT_TRUE(game->stageDatas[1].EnemyChars.empty());
    EXPECT_EQ(game->stageDatas[2].EnemyChars.size(), 1u);
    // This is the first waypoint of stage 0.
    EXPECT_LT(glm::distance(character->Object().Position(), glm::vec3(1, 0, 2)), 1e-4f);
    EXPECT_EQ(levels->StageIndex, 0);
}

TEST_F(LevelSetupTest, TheWeaponHangsUnderTheAimPivotAtItsStartPosition) {
    // The pivot is turned before the weapon exists, so a weapon that kept a rotation of its own
    // would fail the direction check below.
    firePoint->SetEulerAngles({26.795f, 10.0f, 0.0f});
    ASSERT_TRUE(SetUpLevel());
    Weapon* weapon = game->LiveWeapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->Object().Parent(), firePoint);
    EXPECT_LT(glm::distance(weapon->Object().LocalPosition(), glm::vec3(0.2f, -0.3f, 0.8f)), 1e-4f);
    EXPECT_GT(glm::dot(weapon->Object().Forward(), firePoint->Forward()), 0.9999f)
        << "it points where the aim points";
    EXPECT_EQ(weapon->BulletCount, 7);
    ASSERT_NE(game->CurrentWeeapon.Get(), nullptr);
    EXPECT_EQ(game->CurrentWeeapon->weaponType, GameManager::WeaponType::Drill);
}

TEST_F(LevelSetupTest, WithoutItsWeaponTemplateTheLevelRunsWithoutAWeapon) {
    std::filesystem::remove(assets.Path() + "/Weapons/TestGun.json");
    // Without this a template loaded earlier could still be served although its file is gone.
    ResourceLoader::ClearCache();
    ASSERT_TRUE(SetUpLevel());
    EXPECT_EQ(game->LiveWeapon(), nullptr);
    SetControls(true);
    Input().InjectDown({540, 1200});
    // The last enemy of the last stage wins the level and combo mode finds no weapon to change.
    BuildLevel({{{{0, 0, 0}}, 2}});
    // Felling removes an enemy from the list, so the second one has moved to index 0 by the next
    // line.
    game->stageDatas[0].EnemyChars[0]->OpenRagDoll();
    game->stageDatas[0].EnemyChars[0]->OpenRagDoll();
    Step(5);
    EXPECT_EQ(game->Result(), GameManager::LevelResult::Won);
}

TEST_F(LevelSetupTest, AWeaponMadeAfterPlayHasStartedFiresWithTheAim) {
    // The controls go on before there is a weapon, so the new weapon has to pick up the state of
    // the aim rather than wait for a change.
    SetControls(true);
    ASSERT_TRUE(SetUpLevel());
    ASSERT_NE(game->LiveWeapon(), nullptr);
    EXPECT_TRUE(game->LiveWeapon()->Active);
}

TEST_F(LevelSetupTest, TheFloorIsTiledByItsSize) {
    ASSERT_TRUE(SetUpLevel());
    MeshRenderer* floor = game->Stages()[0]->Floor->GetComponent<MeshRenderer>();
    const glm::vec2 tiling = floor->MaterialInstance(0)->tiling;
    // The floor is scaled by 10 and 4, and both axes get 2.22 repeats per unit of scale: 22.2 and
    // 8.88.
    EXPECT_NEAR(tiling.x, 22.2f, 1e-3f);
    EXPECT_NEAR(tiling.y, 8.88f, 1e-3f);
    EXPECT_EQ(ResourceLoader::Load<Material>("Materials/Floor")->tiling, glm::vec2(1.0f))
        << "only this floor's own copy changes";
}

TEST_F(LevelSetupTest, ClearingRemovesTheLevelAndResetsTheCounters) {
    ASSERT_TRUE(SetUpLevel());
    // The pivot, the garbage list and the counters are given values that differ from their reset
    // state, so the checks below cannot pass by default.
    firePoint->SetLocalEulerAngles({10, 20, 0});
    SceneObject& garbage = Create("Garbage");
    character->GarbageObjects.push_back(&garbage);
    game->CurrentHitEnemyCount = 2;
    game->ShootableStageIndex = 1;
    // An ObjectRef turns false once its object is destroyed, which a plain pointer could not show.
    ObjectRef<SceneObject> weapon = &game->LiveWeapon()->Object();
    game->StartRoutine(game->EnriovnmentClear());
    // Clearing is a routine, so time has to pass before its results can be checked.
    Advance(0.2f);
    EXPECT_EQ(world->FindComponent<AICharacter>(true), nullptr);
    EXPECT_FALSE(weapon);
    EXPECT_EQ(game->CurrentLevelParentObject.Get(), nullptr);
    EXPECT_EQ(game->CurrentWeeapon.Get(), nullptr);
    EXPECT_EQ(world->FindObject("Garbage"), nullptr);
    EXPECT_TRUE(character->GarbageObjects.empty());
    EXPECT_EQ(game->CurrentHitEnemyCount, 0);
    EXPECT_EQ(game->CurrentLevelMaxEnemyCount, 0);
    EXPECT_EQ(game->ShootableStageIndex, 0);
    EXPECT_EQ(levels->StageIndex, 0);
    EXPECT_EQ(firePoint->LocalEulerAngles(), glm::vec3(0.0f));

    ASSERT_TRUE(SetUpLevel()) << "the next set-up builds the level again";
    // Again 4 and not 8, so nothing of the first set-up is counted twice.
    EXPECT_EQ(game->CurrentLevelMaxEnemyCount, 4);
}

// Levels that cannot be played are passed over at set-up, so that the stored level does not
// bring the player back to an empty or unwinnable level on every launch.
TEST_F(LevelSetupTest, ALevelThatCannotBePlayedIsSkippedWithAnErrorLine) {
    // The template contains itself three times, so building it has to be cut off instead of going
    // on without end.
    WriteAsset("Levels/Loop", R"({"name": "Loop", "children": [{"template": "Levels/Loop"},
        {"template": "Levels/Loop"}, {"template": "Levels/Loop"}]})");
    WriteAsset("Levels/Bad", "{ not json");
    // 1e999 is beyond the range of a double, so the position has no finite value.
    WriteAsset("Levels/Infinite", R"({"name": "Infinite", "position": [0, 1e999, 0]})");
    // This one loads properly, but its only stage has no placeholders and so nothing to fell.
    WriteAsset("Levels/NoEnemies", R"({"name": "NoEnemies",
        "components": [{"type": "EnvrionmentController", "fields": {"stageParents": ["S"]}}],
        "children": [{"name": "S", "components": [{"type": "StageParent",
            "fields": {"EnemysParent": "S/Enemies"}}], "children": [{"name": "Enemies"}]}]})");
    // A copy, because the list it comes from is replaced below. The broken levels differ from it
    // only in name and template.
    const LevelManager::Level good = levels->levelControl.levels.front();
    std::vector<LevelManager::Level> list;
    for (const char* broken :
         {"Levels/Missing", "Levels/Bad", "Levels/Loop", "Levels/Infinite", "Levels/NoEnemies"}) {
        LevelManager::Level level = good;
        level.ElementName = broken;
        level.LevelEnvrionmentPrefab = AssetRef<Template>(broken);
        list.push_back(level);
    }
    list.push_back(good);
    levels->levelControl.levels = list;

    // The capture has to exist before the set-up, which is when the error lines are written.
    Log::Capture log;
    ASSERT_TRUE(SetUpLevel());
    EXPECT_EQ(levels->CurrentLevel.ElementName, "Test");
    // The five broken levels take indices 0 to 4, so the playable one is at 5.
    EXPECT_EQ(SettingsStore::Of(*world).GetInt("LEVELINDEX"), 5) << "the skip is stored";
    EXPECT_EQ(game->Stages().size(), 3u);
    // Leaves out the last entry, which is the playable level.
    for (const LevelManager::Level& broken : std::vector(list.begin(), list.end() - 1)) {
        EXPECT_TRUE(log.ContainsError("level '" + broken.ElementName + "' cannot be played"))
            << broken.ElementName;
    }
}

TEST_F(LevelSetupTest, WhenNoLevelCanBePlayedTheSetUpSaysSoAndEnds) {
    // The fixture's list has two entries, so front and back cover the whole of it.
    levels->levelControl.levels.front().LevelEnvrionmentPrefab = AssetRef<Template>("Levels/No");
    levels->levelControl.levels.back().LevelEnvrionmentPrefab = AssetRef<Template>("Levels/No");
    Log::Capture log;
    // The return value is not used; the log and the absent level object show how the routine
    // ended.
    SetUpLevel();
    EXPECT_TRUE(log.ContainsError("no other level of the list can either"));
    EXPECT_EQ(game->CurrentLevelParentObject.Get(), nullptr);
}

}  // namespace
