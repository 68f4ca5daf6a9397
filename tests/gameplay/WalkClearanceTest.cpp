/*
 * Tests the room that the character and the camera keep from obstacles. The first fixture gives
 * the character a body radius and follows its walk frame by frame past a barrel and a felled body,
 * or along a clear line. The second puts a box where the camera belongs and checks that the camera
 * is drawn in, stays steady and returns to its offset.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "gameplay/GameplayFixture.h"
#include "platform/physics/CapsuleCollider.h"

namespace {

// Serves both as the character's setting and as the distance the measurements expect.
constexpr float kRadius = 0.5f;

// Two stages on the z axis, 20 units apart, on a floor; the enemy of stage 1 ends the walk.
class WalkClearanceTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        SceneObject& floor = Create("Floor");
        floor.SetPosition({0.0f, -0.5f, 10.0f});
        // One unit high and centred at -0.5, so its top is at y = 0. It spans z from -20 to 40,
        // well past both stages.
        floor.AddComponent<BoxCollider>().SetSize({40.0f, 1.0f, 60.0f});
        BuildLevel({{{{0, 0, 0}}, 0}, {{{0, 0, 20}}, 1}});
        character->BodyRadius = kRadius;
        character->MoveMaxSpeed = 13.0f;  // the game's pace: about 0.1 units a frame
    }

    // A barrel standing on the line from one stage to the next.
    SceneObject& Barrel(glm::vec3 at) {
        SceneObject& barrel = Create("Barrel");
        // Half the height of 1.2, so the capsule stands on the floor.
        barrel.SetPosition(at + glm::vec3(0.0f, 0.6f, 0.0f));
        auto& shape = barrel.AddComponent<CapsuleCollider>();
        // The walk test subtracts the same 0.36 from its centre distances; change both together.
        shape.SetRadius(0.36f);
        shape.SetHeight(1.2f);
        return barrel;
    }

    // A felled enemy lying across the line: a ragdoll part at rest on the floor.
    SceneObject& FelledBody(glm::vec3 at) {
        AICharacter& enemy = SpawnEnemy(0, at);
        // Marks the enemy as felled, which makes its body an obstacle. The standing enemy in the
        // clear-line test leaves this unset.
        enemy.Used = true;
        SceneObject& trunk = Create("Trunk", &enemy.Object());
        // Half of the body's 0.26 height, so it starts resting on the floor.
        trunk.SetPosition(at + glm::vec3(0.0f, 0.13f, 0.0f));
        trunk.AddComponent<BoxCollider>().SetSize(kBodySize);
        trunk.AddComponent<RigidBody>().SetMass(30.0f);
        return trunk;
    }

    // Distance on the ground from a point to a box aligned with the axes, zero inside it. For the
    // point (1.5, 13), centre (0.3, 13) and half size (0.8, 0.2), the gap is 1.2 - 0.8 = 0.4.
    static float DistanceToBox(glm::vec2 point, glm::vec2 centre, glm::vec2 half) {
        const glm::vec2 outside = glm::max(glm::abs(point - centre) - half, glm::vec2(0.0f));
        return glm::length(outside);
    }

    static constexpr glm::vec3 kBodySize{1.6f, 0.26f, 0.4f};
};

TEST_F(WalkClearanceTest, TheWalkGoesRoundABarrelAndAFelledBodyAndStillArrives) {
    const SceneObject& barrel = Barrel({0.0f, 0.0f, 7.0f});
    // Its 1.6 width reaches from x = -0.5 to 1.1, so it lies across the line of the walk.
    const SceneObject& body = FelledBody({0.3f, 0.0f, 13.0f});
    Step(30);  // the body settles
    character->MovePath();
    float nearestBarrel = 1e9f;
    float nearestBody = 1e9f;
    float widest = 0.0f;
    bool arrived = false;
    // At about 0.1 units a frame, 900 frames cover some 90 units, ample for a walk of 20 with
    // detours.
    for (int frame = 0; frame < 900 && !arrived; ++frame) {
        Step();
        const glm::vec3 at = character->Object().Position();
        const glm::vec2 ground{at.x, at.z};
        nearestBarrel = std::min(
            nearestBarrel,
            glm::distance(ground, glm::vec2(barrel.Position().x, barrel.Position().z)) - 0.36f);
        // The body can be pushed, so its position is read anew each frame.
        nearestBody =
            std::min(nearestBody, DistanceToBox(ground, {body.Position().x, body.Position().z},
                                                {kBodySize.x * 0.5f, kBodySize.z * 0.5f}));
        widest = std::max(widest, std::abs(at.x));
        arrived = !character->IsMoveable;
    }
    ASSERT_TRUE(arrived);
    EXPECT_LT(glm::distance(character->Object().Position(), glm::vec3(0, 0, 20)),
              character->TargetDistance);
    EXPECT_EQ(game->ShootableStageIndex, 1);
    // Path samples are a frame's step apart; the way between them is straight.
    EXPECT_GT(nearestBarrel, kRadius - 0.02f);
    EXPECT_GT(nearestBody, kRadius - 0.02f);
    EXPECT_LT(widest, 3.0f) << "a detour beside the obstacles, not a long way round";
}

TEST_F(WalkClearanceTest, AClearLineIsWalkedExactlyAsWithoutClearance) {
    Barrel({4.0f, 0.0f, 7.0f});  // well beside the line
    // A standing enemy on the line is a target, not something to walk round.
    AICharacter& enemy = SpawnEnemy(1, {0.0f, 0.0f, 10.0f});
    SceneObject& trunk = Create("Trunk", &enemy.Object());
    trunk.SetPosition({0.0f, 1.0f, 10.0f});
    trunk.AddComponent<BoxCollider>().SetSize({0.4f, 1.0f, 0.3f});
    // Kinematic, so physics does not make the standing trunk fall.
    trunk.AddComponent<RigidBody>().SetKinematic(true);
    Step();
    // The first walk changes the position, velocity and stage indexes, so both runs start from the
    // same values. With StageIndex left at 1, the second call would find no further stage to walk
    // to.
    const auto walk = [&] {
        character->Object().SetPosition({0, 0, 0});
        character->velocity = glm::vec3(1.0f);
        levels->StageIndex = 0;
        game->ShootableStageIndex = 0;
        character->MovePath();
        std::vector<glm::vec3> path;
        for (int frame = 0; frame < 900 && character->IsMoveable; ++frame) {
            Step();
            path.push_back(character->Object().Position());
        }
        return path;
    };
    const std::vector<glm::vec3> steered = walk();
    // A radius of zero gives the walk without clearance, the reference for the comparison.
    character->BodyRadius = 0.0f;
    const std::vector<glm::vec3> straight = walk();
    // Two empty paths would compare equal and prove nothing.
    ASSERT_FALSE(straight.empty());
    // Compared exactly: on a clear line the steering may not change even the rounding.
    EXPECT_EQ(steered, straight);
}

// The camera rides 3 units above the character, 0.25 clear of colliders.
class CameraClearanceTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        character->CameraClearance = 0.25f;
    }
};

TEST_F(CameraClearanceTest, ACameraWhosePlaceIsInsideABoxIsDrawnOutOfItAndGoesBackWhenFree) {
    Step();
    EXPECT_EQ(camera->Object().Position(), character->Object().Position() + character->CameraOffset)
        << "nothing in the way: exactly at its offset";

    SceneObject& beam = Create("Beam");
    beam.SetPosition({0.0f, 3.0f, 0.0f});
    // Centred on the camera's own place, 3 units up.
    beam.AddComponent<BoxCollider>().SetSize({2.0f, 1.0f, 2.0f});  // from 2.5 to 3.5 high
    Step();
    // A clearance of 0.25 below the underside at 2.5 puts the camera near 2.25; the limit of 2.3
    // leaves 0.05 of slack.
    EXPECT_LT(camera->Object().Position().y, 2.5f - 0.2f);
    EXPECT_GT(camera->Object().Position().y, 1.5f) << "drawn in only as far as needed";
    // With the beam still there, the camera must not creep or jump back into it in later frames.
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        EXPECT_LT(camera->Object().Position().y, 2.5f - 0.2f) << frame;
    }

    beam.SetPosition({0.0f, 3.0f, 50.0f});
    Step();
    const float easing = camera->Object().Position().y;
    EXPECT_LT(easing, 3.0f) << "it goes back out smoothly, not at once";
    Advance(2.0f);
    // The return has to finish at the exact offset, not merely come close to it.
    EXPECT_EQ(camera->Object().Position(),
              character->Object().Position() + character->CameraOffset);
}

}  // namespace
