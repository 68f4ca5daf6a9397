/*
 * Runs enemies frame by frame against a character standing at the origin and checks when they
 * walk, attack, stand still or fall. Enemies spawned by a test are not in a stage's list until the
 * test puts them there, and that list decides when a stage is finished. Felling goes through
 * OpenRagDoll, which takes the enemy off its list, raises the hit counter and hands its bodies to
 * physics. Tests that depend on an enemy's first tick call Step before they act on it.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/GameplayFixture.h"

namespace {

class EnemyTest : public GameplayFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because BuildLevel uses the game and the character it
        // creates.
        GameplayFixture::SetUp();
        // One enemy that stands still keeps the character at stage 0.
        BuildLevel({{{{0, 0, 0}}, 1}, {{{0, 0, 30}}, 0}});
        game->stageDatas[0].EnemyChars[0]->MoveSpeed = 0.0f;
        SetControls(true);
    }

    float GroundDistance(const AICharacter& enemy) const {
        // Only x and z are compared, so an enemy at another height is as far away as its spot on
        // the ground.
        const glm::vec3 a = enemy.Object().Position();
        const glm::vec3 b = character->Object().Position();
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }
};

struct ReachCase {
    glm::vec3 position;
    bool attacks;
};

void PrintTo(const ReachCase& c, std::ostream* out) {
    *out << "(" << c.position.x << ", " << c.position.y << ", " << c.position.z << ")"
         << (c.attacks ? " attacks" : " walks");
}

class EnemyReachTest : public EnemyTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(EnemyReachTest, AttacksAtItsReachAndWalksJustBeyondIt) {
    const ReachCase c = GetParam();
    // With a move speed of 0 the enemy is still at the distance given by the case when its tick
    // decides.
    AICharacter& enemy = SpawnEnemy(0, c.position, 0.0f);
    Step();
    AnimationController& animator = *enemy.animator;
    EXPECT_EQ(animator.GetBool("Attack"), c.attacks);
    EXPECT_EQ(animator.GetBool("Walk"), !c.attacks);
    EXPECT_EQ(enemy.Enabled(), !c.attacks) << "an attacking enemy stops ticking";
    EXPECT_EQ(game->Result() == GameManager::LevelResult::Lost, c.attacks);
    // Only the attacking cases are tested here; for a walking enemy the expression is false
    // whatever the aim does.
    EXPECT_FALSE(aim->Active && c.attacks) << "losing switches the controls off";
}

// The reach is 3 units and includes its end: 3.0 attacks and 3.01 walks. The diagonal case is
// exactly at the limit too, as 1.8 and 2.4 give the root of 3.24 + 5.76 = 9.
INSTANTIATE_TEST_SUITE_P(Distances, EnemyReachTest,
                         ::testing::Values(ReachCase{{0, 0, 3.0f}, true},
                                           ReachCase{{0, 0, 3.01f}, false},
                                           ReachCase{{1.8f, 0, 2.4f}, true},  // diagonally
                                           ReachCase{{0, 5, 3.0f}, true},  // height does not count
                                           ReachCase{{0, -2, 3.01f}, false}));

TEST_F(EnemyTest, WalksStraightAtTheCharacterOverTheGroundAndFacesIt) {
    AICharacter& enemy = SpawnEnemy(0, {4, 1.5f, 10}, 3.0f);
    Step();  // first run
    const float start = GroundDistance(enemy);
    Step(30);
    // 30 frames at 3 units per second come to 1.5 units. The tolerance of 0.06 is a little more
    // than the 0.05 units of a single frame.
    EXPECT_NEAR(start - GroundDistance(enemy), 3.0f * 30 / 60.0f, 0.06f);
    EXPECT_FLOAT_EQ(enemy.Object().Position().y, 1.5f) << "it keeps its own height";
    const glm::vec3 forward = enemy.Object().Forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << "it faces the character without tilting";
    // The character stands at the origin, so the way from (4, 10) on the ground is (-4, -10).
    const glm::vec3 towards = glm::normalize(glm::vec3(-4, 0, -10));
    EXPECT_GT(glm::dot(forward, towards), 0.999f);
}

TEST_F(EnemyTest, StandsStillWhileThePlayerMayNotActOrItsStageIsNotActive) {
    AICharacter& waiting = SpawnEnemy(1, {0, 0, 12});
    AICharacter& active = SpawnEnemy(0, {2, 0, 12});
    SetControls(false);
    Step(20);
    EXPECT_EQ(active.Object().Position(), glm::vec3(2, 0, 12)) << "controls off: the menu";
    SetControls(true);
    Step(20);
    EXPECT_NE(active.Object().Position(), glm::vec3(2, 0, 12));
    EXPECT_EQ(waiting.Object().Position(), glm::vec3(0, 0, 12)) << "its stage is not active";
}

TEST_F(EnemyTest, AFelledEnemyNeverAttacksEvenWithinReach) {
    AICharacter& enemy = SpawnEnemy(0, {0, 0, 10});
    game->stageDatas[0].EnemyChars.push_back(&enemy);
    // Stage 0 still lists standing enemies after the felling, so the stage does not end and the
    // result can only change through an attack.
    game->stageDatas[0].EnemyChars.push_back(&SpawnEnemy(0, {5, 0, 20}, 0.0f));
    Step();
    enemy.OpenRagDoll();
    EXPECT_TRUE(enemy.Used);
    // One unit from the character is well within the reach of 3, where a standing enemy would
    // attack and lose the level.
    enemy.Object().SetPosition({0, 0, 1});
    Step(3);
    EXPECT_EQ(game->Result(), GameManager::LevelResult::None);
    EXPECT_FALSE(enemy.Enabled()) << "its tick switched itself off";
    EXPECT_FALSE(enemy.Object().GetComponent<AnimationController>()->GetBool("Attack"));
}

TEST_F(EnemyTest, FellingLeavesTheStageListAndCountsOnce) {
    AICharacter& a = SpawnEnemy(0, {0, 0, 10}, 0.0f);
    AICharacter& b = SpawnEnemy(0, {2, 0, 10}, 0.0f);
    AICharacter& later = SpawnEnemy(1, {0, 0, 40}, 0.0f);
    // Replaces the list made by SetUp, so that its standing enemy does not count and felling a and
    // b empties stage 0.
    game->stageDatas[0].EnemyChars = {&a, &b};
    game->stageDatas[1].EnemyChars = {&later};
    game->CurrentLevelMaxEnemyCount = 3;
    Step();
    a.OpenRagDoll();
    EXPECT_EQ(game->stageDatas[0].EnemyChars.size(), 1u);
    EXPECT_EQ(game->CurrentHitEnemyCount, 1);
    EXPECT_FALSE(character->IsMoveable) << "b still stands";
    // An enemy of a later stage felled early leaves its own stage's list.
    later.OpenRagDoll();
    EXPECT_TRUE(game->stageDatas[1].EnemyChars.empty());
    EXPECT_EQ(game->CurrentHitEnemyCount, 2);
    b.OpenRagDoll();
    EXPECT_TRUE(character->IsMoveable) << "the last one of stage 0 starts the walk";
}

TEST_F(EnemyTest, FellingHandsTheBodyToPhysicsAndFreezesThePose) {
    AICharacter& enemy = SpawnEnemy(0, {0, 0, 10}, 0.0f);
    // The limb with its body is added before the first Step, after which the enemy is expected to
    // have collected it in its rigidbodies.
    SceneObject& part = Create("Leg", &enemy.Object());
    part.AddComponent<BoxCollider>();
    RigidBody& body = part.AddComponent<RigidBody>();
    Step();
    ASSERT_EQ(enemy.rigidbodies.size(), 1u);
    EXPECT_TRUE(body.IsKinematic()) << "standing enemies are moved by their animation";
    enemy.OpenRagDoll();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_FALSE(enemy.animator->Enabled());
}

}  // namespace
