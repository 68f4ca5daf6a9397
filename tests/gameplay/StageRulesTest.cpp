#include <gtest/gtest.h>

#include "gameplay/GameplayFixture.h"
#include "weapons/Drill.h"
#include "weapons/Toster.h"

namespace {

class StageRulesTest : public GameplayFixture {
protected:
    template <class W>
    W& MountWeapon(GameManager::WeaponType type) {
        SceneObject& object = Create("Weapon", firePoint);
        W& weapon = object.AddComponent<W>();
        weapon.weaponType = type;
        weapon.MagazineCapacity = 5;
        game->CurrentWeeaponObject = &object;
        Step();
        return weapon;
    }

    AICharacter& Standing(int stage, int index = 0) {
        return *game->stageDatas[static_cast<size_t>(stage)].EnemyChars[static_cast<size_t>(index)];
    }

    void Fell(int stage) { Standing(stage).OpenRagDoll(); }
};

TEST_F(StageRulesTest, TwoStagesOfOneAndTwoEnemies) {
    BuildLevel({{{{0, 0, 0}, {0, 0, 6}}, 1}, {{{0, 0, 24}}, 2}});
    Drill& weapon = MountWeapon<Drill>(GameManager::WeaponType::Drill);

    Fell(0);
    EXPECT_TRUE(character->IsMoveable) << "clearing stage 0 starts the walk";
    EXPECT_EQ(levels->StageIndex, 1);
    EXPECT_EQ(game->ShootableStageIndex, 0) << "the destination is not active during the walk";

    ASSERT_TRUE(WalkToEnd());
    EXPECT_EQ(game->ShootableStageIndex, 1);
    EXPECT_FALSE(weapon.IsCombo) << "arriving at a stage with enemies starts nothing";
    EXPECT_EQ(game->Result(), GameManager::LevelResult::None);

    Fell(1);
    EXPECT_TRUE(weapon.IsCombo) << "the first enemy felled on the last stage starts combo mode";
    EXPECT_FLOAT_EQ(weapon.FireAnimationSpeed, 2.0f);
    EXPECT_EQ(game->Result(), GameManager::LevelResult::None);

    Fell(1);
    EXPECT_EQ(game->Result(), GameManager::LevelResult::Won);
    EXPECT_EQ(StoredSettings::Current().GetInt("ACTUALINDEX"), 1);
    EXPECT_EQ(game->CurrentHitEnemyCount, 3);
    EXPECT_FALSE(aim->Active);
    EXPECT_FALSE(weapon.Active);
}

TEST_F(StageRulesTest, AnEmptyMiddleStageIsWalkedThroughAndTheLastStageWakesAtOnce) {
    BuildLevel({{{{0, 0, 0}, {0, 0, 6}}, 2}, {{{0, 0, 20}, {0, 0, 26}}, 0}, {{{0, 0, 40}}, 3}});
    Drill& weapon = MountWeapon<Drill>(GameManager::WeaponType::Drill);
    SetControls(true);

    Fell(0);
    EXPECT_FALSE(character->IsMoveable) << "one enemy of stage 0 still stands";
    Fell(0);
    ASSERT_TRUE(character->IsMoveable);

    // Arriving at stage 1 starts the walk on at once; stage 2 becomes active during it.
    for (int i = 0; i < 600 && levels->StageIndex != 2; ++i) {
        Step();
    }
    ASSERT_EQ(levels->StageIndex, 2);
    EXPECT_TRUE(character->IsMoveable);
    EXPECT_EQ(game->ShootableStageIndex, 2);
    const glm::vec3 before = Standing(2).Object().Position();
    Step();
    EXPECT_NE(Standing(2).Object().Position(), before) << "stage 2's enemies walk at once";

    ASSERT_TRUE(WalkToEnd());
    EXPECT_TRUE(weapon.IsCombo) << "combo mode starts on arrival at the last stage";
    Fell(2);
    Fell(2);
    EXPECT_EQ(game->Result(), GameManager::LevelResult::None);
    Fell(2);
    EXPECT_EQ(game->Result(), GameManager::LevelResult::Won);
}

TEST_F(StageRulesTest, ASingleStage) {
    struct Case {
        int enemies;
        bool comboBeforeLast;
    };
    for (const Case c : {Case{3, true}, Case{1, false}}) {
        SCOPED_TRACE(c.enemies);
        BuildLevel({{{{0, 0, 0}}, c.enemies}});
        Toster& weapon = MountWeapon<Toster>(GameManager::WeaponType::Toster);
        for (int i = 0; i < c.enemies - 1; ++i) {
            Fell(0);
            EXPECT_EQ(game->Result(), GameManager::LevelResult::None);
        }
        EXPECT_EQ(weapon.IsCombo, c.comboBeforeLast);
        EXPECT_FLOAT_EQ(weapon.FireAnimationSpeed, 1.0f) << "a toaster's pace never doubles";
        Fell(0);
        EXPECT_EQ(game->Result(), GameManager::LevelResult::Won);
        EXPECT_FALSE(character->IsMoveable);
        // The level reset removes the level's objects and counters before the next case.
        game->StartRoutine(game->EnriovnmentClear());
        Advance(0.2f);
        EXPECT_EQ(world->FindComponent<AICharacter>(true), nullptr);
        EXPECT_EQ(game->CurrentLevelParentObject.Get(), nullptr);
        EXPECT_EQ(game->CurrentHitEnemyCount, 0);
        EXPECT_EQ(game->Result(), GameManager::LevelResult::None);
    }
}

}  // namespace
