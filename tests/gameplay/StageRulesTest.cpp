/*
 * Plays small levels by felling enemies directly and checks when the character walks on, when
 * combo mode starts and when a level is won or lost. Felling the last enemy of a stage either
 * starts the walk to the next stage or, on the last one, ends the level with a win. The tests that
 * fell enemies mount a weapon first, and a test that plays several cases clears the level between
 * them because they share one world.
 */
#include <gtest/gtest.h>

#include "gameplay/GameplayFixture.h"
#include "weapons/Drill.h"
#include "weapons/Toster.h"

namespace {

class StageRulesTest : public GameplayFixture {
protected:
    // Hangs a weapon under the fire point and makes it the game's current one. It is fully set up
    // before the step, so its first frame already sees the type and the magazine size.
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

    // EnemyChars holds the enemies still standing, so index 0 is another enemy after each fall.
    // There is no range check: the stage must have an enemy left.
    AICharacter& Standing(int stage, int index = 0) {
        return *game->stageDatas[static_cast<size_t>(stage)].EnemyChars[static_cast<size_t>(index)];
    }

    // Opens the ragdoll without a shot, so the rules are tested apart from aiming and projectiles.
    // Calling it twice fells two different enemies.
    void Fell(int stage) { Standing(stage).OpenRagDoll(); }
};

TEST_F(StageRulesTest, TwoStagesOfOneAndTwoEnemies) {
    BuildLevel({{{{0, 0, 0}, {0, 0, 6}}, 1}, {{{0, 0, 24}}, 2}});
    Drill& weapon = MountWeapon<Drill>(GameManager::WeaponType::Drill);

    Fell(0);
    EXPECT_TRUE(character->IsMoveable) << "clearing stage 0 starts the walk";
    EXPECT_EQ(levels->StageIndex, 1);
    // Two indexes are in play: StageIndex moves on when the walk starts, ShootableStageIndex when
    // it ends.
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
    // The win is also written to the settings store, not just kept in memory.
    EXPECT_EQ(SettingsStore::Of(*world).GetInt("ACTUALINDEX"), 1);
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
    // Copied before the step, so the comparison shows movement within a single frame.
    const glm::vec3 before = Standing(2).Object().Position();
    Step();
    EXPECT_NE(Standing(2).Object().Position(), before) << "stage 2's enemies walk at once";

    ASSERT_TRUE(WalkToEnd());
    // Unlike the level above, where combo mode waited for the first fall on the last stage,
    // arrival is enough here because an empty stage came before.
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
    // With three enemies the first fall starts combo mode while others still stand. With one enemy
    // the only fall already wins the level, so combo mode does not start.
    for (const Case c : {Case{3, true}, Case{1, false}}) {
        SCOPED_TRACE(c.enemies);
        BuildLevel({{{{0, 0, 0}}, c.enemies}});
        Toster& weapon = MountWeapon<Toster>(GameManager::WeaponType::Toster);
        // Fells all but the last enemy, so with one enemy the loop does not run.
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

// A last stage that nobody stands on when the character arrives would wait for a felled enemy
// that never comes; it is won instead.
TEST_F(StageRulesTest, ALastStageEmptyOnArrivalIsWon) {
    struct Case {
        const char* why;
        int lastStageEnemies;
        bool felledEarly;
    };
    // The second case fells both enemies of the last stage while stage 0 still has one, which must
    // not win the level early.
    for (const Case c : {Case{"none placed", 0, false}, Case{"felled before", 2, true}}) {
        SCOPED_TRACE(c.why);
        BuildLevel({{{{0, 0, 0}, {0, 0, 6}}, 1}, {{{0, 0, 24}}, c.lastStageEnemies}});
        MountWeapon<Drill>(GameManager::WeaponType::Drill);
        SetControls(true);
        if (c.felledEarly) {
            // As an explosion near stage 0 would, before the character comes.
            Fell(1);
            Fell(1);
            EXPECT_EQ(game->Result(), GameManager::LevelResult::None);
        }
        // Clearing stage 0 sets off the walk to a stage where nobody is left to fell.
        Fell(0);
        ASSERT_TRUE(WalkToEnd());
        Step(2);
        EXPECT_EQ(game->Result(), GameManager::LevelResult::Won);
        // The next case builds its own level, so this one has to be gone first.
        game->StartRoutine(game->EnriovnmentClear());
        Advance(0.2f);
    }
}

TEST_F(StageRulesTest, AFirstStageWithoutEnemiesIsWalkedThroughOncePlayStarts) {
    BuildLevel({{{{0, 0, 0}, {0, 0, 6}}, 0}, {{{0, 0, 24}}, 1}});
    // The controls are still off, so ten frames must pass without a walk although stage 0 has
    // nobody to fell.
    Step(10);
    EXPECT_FALSE(character->IsMoveable) << "behind the menu nothing moves";
    SetControls(true);
    Step(2);
    EXPECT_TRUE(character->IsMoveable);
    EXPECT_EQ(levels->StageIndex, 1);
}

TEST_F(StageRulesTest, ALostLevelStaysLostWhenAShotStillInFlightFellsTheLastEnemy) {
    BuildLevel({{{{0, 0, 0}}, 1}});
    MountWeapon<Drill>(GameManager::WeaponType::Drill);
    SetControls(true);
    // The loss comes first and the fall after it; the later event must not replace the result.
    game->GameFailProcess();
    Fell(0);
    EXPECT_EQ(game->Result(), GameManager::LevelResult::Lost);
    EXPECT_EQ(SettingsStore::Of(*world).GetInt("ACTUALINDEX"), 0) << "the level does not advance";
    EXPECT_EQ(levels->ActualIndex, 0);
}

TEST_F(StageRulesTest, AWinIsCountedOnceHoweverOftenItIsReported) {
    BuildLevel({{{{0, 0, 0}}, 1}});
    MountWeapon<Drill>(GameManager::WeaponType::Drill);
    Fell(0);
    // The fall has already won the level. These two calls report the same win again, by two
    // different routes.
    game->GameSuccessProcess();
    game->CheckStageCompleted();
    EXPECT_EQ(levels->ActualIndex, 1) << "one level passed, not three";
}

}  // namespace
