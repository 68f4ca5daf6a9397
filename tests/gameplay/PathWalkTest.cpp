/*
 * Tests the character's walk on a level of three stages. MovePath queues the waypoints, raises
 * IsMoveable and moves StageIndex on at once; the steps that follow use up the queue, and
 * ShootableStageIndex catches up on arrival. Other tests cover the gate trigger, a level cleared
 * on the way, and how the character's late tick locks the pitch, places the camera and limits the
 * turn.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "gameplay/GameplayFixture.h"

namespace {

class PathWalkTest : public GameplayFixture {
protected:
    // Stage 0 has waypoints A, B, C; stage 1 D, E; stage 2 F. Stage 1 has an enemy, so a walk
    // ends there.
    void SetUp() override {
        // This override replaces the base SetUp, so it is called by hand before the level is
        // built.
        GameplayFixture::SetUp();
        BuildLevel({{{kA, kB, kC}, 0}, {{kD, kE}, 1}, {{kF}, 0}});
        stages = game->Stages();
    }

    // Positions of the waypoints still ahead, next one first. They are the placed values
    // unchanged, so tests compare them exactly.
    std::vector<glm::vec3> Path() const {
        std::vector<glm::vec3> points;
        for (const ObjectRef<SceneObject>& point : character->PathPoints) {
            points.push_back(point->Position());
        }
        return points;
    }

    // Reads the trigger on the gate's controller rather than its animation, so it can be asked
    // right after MovePath, before a frame has run.
    bool GateFired(int stage) {
        return stages[static_cast<size_t>(stage)]
            ->ParadiseGateObject->GetComponent<AnimationController>()
            ->GetTrigger("Gate");
    }

    // The gaps of 6 and 8 are well above the reach distance of 2, so standing on one waypoint does
    // not also reach the next.
    static constexpr glm::vec3 kA{0, 0, 0}, kB{0, 0, 6}, kC{0, 0, 12}, kD{0, 0, 20}, kE{0, 0, 26},
        kF{0, 0, 34};
    // Plain pointers into the level: do not use them once EnriovnmentClear has removed its
    // objects.
    std::vector<StageParent*> stages;
};

TEST_F(PathWalkTest, WalksThroughTheStageAndOnToTheNextStagesFirstWaypoint) {
    character->MovePath();
    EXPECT_EQ(Path(), (std::vector<glm::vec3>{kA, kB, kC, kD}));
    EXPECT_EQ(levels->StageIndex, 1);
    EXPECT_EQ(levels->LastStageIndex, 0);
    EXPECT_TRUE(character->IsMoveable);
    EXPECT_FALSE(GateFired(1));
    EXPECT_FALSE(GateFired(2));

    // Ends the first walk by hand. MovePath does nothing while IsMoveable is set, and leftover
    // points would mix with the new path.
    character->PathPoints.clear();
    character->IsMoveable = false;
    character->MovePath();
    EXPECT_EQ(Path(), (std::vector<glm::vec3>{kD, kE, kF}));
    EXPECT_EQ(levels->StageIndex, 2);
    EXPECT_TRUE(GateFired(2)) << "the gate opens as the walk to the last stage starts";
}

TEST_F(PathWalkTest, ALevelClearedDuringAWalkEndsTheWalkAndIsNotWon) {
    character->MovePath();
    Step(3);
    ASSERT_TRUE(character->IsMoveable);
    const int passed = levels->ActualIndex;
    game->GameFailProcess();  // lost on the way; the result screen clears the level
    game->StartRoutine(game->EnriovnmentClear());
    // The clearing is a routine, so time has to pass before its effects show.
    Advance(0.5f);
    EXPECT_FALSE(character->IsMoveable);
    EXPECT_TRUE(character->PathPoints.empty());
    // Not compared with Lost, because clearing a level also resets the result.
    EXPECT_NE(game->Result(), GameManager::LevelResult::Won);
    EXPECT_EQ(levels->ActualIndex, passed);
}

TEST_F(PathWalkTest, OnTheLastStageTheWalkKeepsTheStageAndOpensTheGateAgain) {
    // There is no stage after this one to borrow a waypoint from, so the path is stage 2's own
    // single point.
    levels->StageIndex = 2;
    character->MovePath();
    EXPECT_EQ(Path(), (std::vector<glm::vec3>{kF}));
    EXPECT_EQ(levels->StageIndex, 2);
    EXPECT_TRUE(GateFired(2));
}

TEST_F(PathWalkTest, ASecondCallDuringAWalkChangesNothing) {
    character->MovePath();
    character->MovePath();
    EXPECT_EQ(Path(), (std::vector<glm::vec3>{kA, kB, kC, kD}));
    EXPECT_EQ(levels->StageIndex, 1);
}

TEST_F(PathWalkTest, TheWaypointStoodOnGoesFirstWithoutMovement) {
    character->MovePath();
    Step();
    EXPECT_EQ(Path(), (std::vector<glm::vec3>{kB, kC, kD}));
    EXPECT_EQ(character->Object().Position(), kA);
    Step();
    EXPECT_GT(character->Object().Position().z, kA.z);
}

TEST_F(PathWalkTest, AWaypointExactlyTwoAwayIsNotYetReached) {
    // The character starts at z = 4, exactly 2 from B at z = 6; reaching needs a distance below 2.
    character->Object().SetPosition(kB - glm::vec3(0, 0, 2));
    character->PathPoints = {stages[0]->Waypoints()[1]};
    character->IsMoveable = true;
    Step();
    // B is still queued although the step has brought the character closer than 2, because the
    // distance is tested before the move.
    EXPECT_EQ(Path(), (std::vector<glm::vec3>{kB}));
    EXPECT_GT(character->Object().Position().z, 4.0f) << "it moved towards the waypoint";
}

TEST_F(PathWalkTest, TheWalkEndsAtTheDestinationWhichThenBecomesActive) {
    character->MovePath();
    ASSERT_TRUE(WalkToEnd());
    // Arriving means coming within TargetDistance, not standing on the waypoint.
    EXPECT_LT(glm::distance(character->Object().Position(), kD), character->TargetDistance);
    EXPECT_TRUE(character->PathPoints.empty());
    EXPECT_EQ(game->ShootableStageIndex, 1);
}

TEST_F(PathWalkTest, ThePitchStaysWithinATenthOfADegreeOfTheStagePitch) {
    struct Case {
        float pitch, expected;
    };
    // The allowed band runs from 26.795 to 26.895 degrees: 10 is raised to the lower end, 26.85
    // stays as it is and 80 is lowered to the upper end.
    for (const Case c : {Case{10.0f, 26.795f}, Case{26.85f, 26.85f}, Case{80.0f, 26.895f}}) {
        character->Object().SetEulerAngles({c.pitch, 0.0f, 0.0f});
        // The camera shows the locked pitch; the turn that follows in the same step moves the
        // character on towards its look-at point.
        character->LateFrameTick();
        EXPECT_NEAR(camera->Object().EulerAngles().x, c.expected, 0.01f) << c.pitch;
    }
}

TEST_F(PathWalkTest, TheCameraTakesThePositionPlusOffsetAndTheOrientation) {
    character->Object().SetPosition({3, 0, 4});
    Step();
    EXPECT_LT(glm::distance(camera->Object().Position(), glm::vec3(3, 3, 4)), 1e-4f);
}

TEST_F(PathWalkTest, TheTurnTowardsTheLookAtPointIsLimitedPerSecond) {
    // Facing away from stage 0's look-at point, which lies straight ahead along +z.
    character->Object().SetEulerAngles({26.795f, 180.0f, 0.0f});
    character->CameraRotateSpeed = 60.0f;
    const glm::quat before = character->Object().Rotation();
    Step(1, 0.5f);
    // The angle between two rotations is 2 * acos(|dot|). The absolute value is needed because q
    // and -q are the same rotation, and the minimum keeps a rounded 1.0000001 from making acos
    // return NaN.
    const float turned =
        glm::degrees(2.0f * std::acos(std::min(
                                1.0f, std::abs(glm::dot(before, character->Object().Rotation())))));
    EXPECT_NEAR(turned, 30.0f, 0.5f) << "60 degrees per second for half a second";

    // Ten seconds allow 600 degrees, far more than the turn that is left, so this also shows that
    // the turn stops at its target.
    Step(1, 10.0f);
    const glm::vec3 towards =
        glm::normalize(stages[0]->CameraLookAtPoint->Position() - character->Object().Position());
    EXPECT_GT(glm::dot(character->Object().Forward(), towards), 0.9999f);
}

}  // namespace
