/*
 * Runs jointed bodies through a stepped world and checks where they end up and how far each
 * joint's two anchor points drift apart. One test drops a whole figure parsed from a template,
 * others hold two bodies rigidly, push hinges and ball joints against their angle limits, or take
 * a connected body away. Joint fields are set straight after the component is added, before any
 * step runs, and the results are read from the bodies' poses, the joint's built state or the
 * captured log. The parameterised tests share the gap helper's fixture and take their expected
 * angles from small case tables.
 */
#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Joint.h"
#include "platform/resources/Template.h"
#include "platform/base/Log.h"

namespace {

// A standing figure of eleven parts as an enemy template holds it: bodies kinematic (the
// animation drives them) and damped against turning like a limp body, ball joints at the
// shoulders, hips, waist and neck, hinges at the elbows and knees. Distances in metres.
constexpr const char* kRagdoll = R"({
  "name": "Enemy",
  "children": [ { "name": "Pelvis", "components": [
      { "type": "RigidBody", "fields": { "mass": 3, "isKinematic": true, "angularDrag": 2 } },
      { "type": "BoxCollider", "fields": { "size": [0.35, 0.2, 0.2] } } ],
    "children": [
      { "name": "Spine", "position": [0, 0.3, 0], "components": [
          { "type": "RigidBody", "fields": { "mass": 3, "isKinematic": true, "angularDrag": 2 } },
          { "type": "BoxCollider", "fields": { "size": [0.35, 0.35, 0.2] } },
          { "type": "CharacterJoint", "fields": { "connectedBody": "Pelvis",
              "anchor": [0, -0.15, 0], "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
              "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 30,
              "swing2Limit": 20 } } ],
        "children": [
          { "name": "Head", "position": [0, 0.32, 0], "components": [
              { "type": "RigidBody", "fields": { "mass": 1, "isKinematic": true, "angularDrag": 2 } },
              { "type": "SphereCollider", "fields": { "radius": 0.12 } },
              { "type": "CharacterJoint", "fields": { "connectedBody": "Pelvis/Spine",
                  "anchor": [0, -0.14, 0], "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
                  "lowTwistLimit": -40, "highTwistLimit": 40, "swing1Limit": 40,
                  "swing2Limit": 30 } } ] },
          { "name": "UpperArmL", "position": [-0.35, 0.1, 0], "components": [
              { "type": "RigidBody", "fields": { "mass": 1, "isKinematic": true, "angularDrag": 2 } },
              { "type": "CapsuleCollider", "fields": { "radius": 0.06, "height": 0.3,
                  "direction": "X" } },
              { "type": "CharacterJoint", "fields": { "connectedBody": "Pelvis/Spine",
                  "anchor": [0.17, 0, 0], "axis": [1, 0, 0], "swingAxis": [0, 0, 1],
                  "lowTwistLimit": -30, "highTwistLimit": 30, "swing1Limit": 70,
                  "swing2Limit": 50 } } ],
            "children": [ { "name": "LowerArmL", "position": [-0.32, 0, 0], "components": [
                { "type": "RigidBody", "fields": { "mass": 0.8, "isKinematic": true, "angularDrag": 2 } },
                { "type": "CapsuleCollider", "fields": { "radius": 0.05, "height": 0.3,
                    "direction": "X" } },
                { "type": "HingeJoint", "fields": { "connectedBody": "Pelvis/Spine/UpperArmL",
                    "anchor": [0.16, 0, 0], "axis": [0, 1, 0], "useLimits": true,
                    "minAngle": -120, "maxAngle": 0 } } ] } ] },
          { "name": "UpperArmR", "position": [0.35, 0.1, 0], "components": [
              { "type": "RigidBody", "fields": { "mass": 1, "isKinematic": true, "angularDrag": 2 } },
              { "type": "CapsuleCollider", "fields": { "radius": 0.06, "height": 0.3,
                  "direction": "X" } },
              { "type": "CharacterJoint", "fields": { "connectedBody": "Pelvis/Spine",
                  "anchor": [-0.17, 0, 0], "axis": [-1, 0, 0], "swingAxis": [0, 0, 1],
                  "lowTwistLimit": -30, "highTwistLimit": 30, "swing1Limit": 70,
                  "swing2Limit": 50 } } ],
            "children": [ { "name": "LowerArmR", "position": [0.32, 0, 0], "components": [
                { "type": "RigidBody", "fields": { "mass": 0.8, "isKinematic": true, "angularDrag": 2 } },
                { "type": "CapsuleCollider", "fields": { "radius": 0.05, "height": 0.3,
                    "direction": "X" } },
                { "type": "HingeJoint", "fields": { "connectedBody": "Pelvis/Spine/UpperArmR",
                    "anchor": [-0.16, 0, 0], "axis": [0, 1, 0], "useLimits": true,
                    "minAngle": 0, "maxAngle": 120 } } ] } ] } ] },
      { "name": "ThighL", "position": [-0.1, -0.32, 0], "components": [
          { "type": "RigidBody", "fields": { "mass": 2, "isKinematic": true, "angularDrag": 2 } },
          { "type": "CapsuleCollider", "fields": { "radius": 0.08, "height": 0.42 } },
          { "type": "CharacterJoint", "fields": { "connectedBody": "Pelvis",
              "anchor": [0, 0.21, 0], "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
              "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 60,
              "swing2Limit": 30 } } ],
        "children": [ { "name": "ShinL", "position": [0, -0.45, 0], "components": [
            { "type": "RigidBody", "fields": { "mass": 1.5, "isKinematic": true, "angularDrag": 2 } },
            { "type": "CapsuleCollider", "fields": { "radius": 0.06, "height": 0.42 } },
            { "type": "HingeJoint", "fields": { "connectedBody": "Pelvis/ThighL",
                "anchor": [0, 0.22, 0], "axis": [1, 0, 0], "useLimits": true,
                "minAngle": 0, "maxAngle": 120 } } ] } ] },
      { "name": "ThighR", "position": [0.1, -0.32, 0], "components": [
          { "type": "RigidBody", "fields": { "mass": 2, "isKinematic": true, "angularDrag": 2 } },
          { "type": "CapsuleCollider", "fields": { "radius": 0.08, "height": 0.42 } },
          { "type": "CharacterJoint", "fields": { "connectedBody": "Pelvis",
              "anchor": [0, 0.21, 0], "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
              "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 60,
              "swing2Limit": 30 } } ],
        "children": [ { "name": "ShinR", "position": [0, -0.45, 0], "components": [
            { "type": "RigidBody", "fields": { "mass": 1.5, "isKinematic": true, "angularDrag": 2 } },
            { "type": "CapsuleCollider", "fields": { "radius": 0.06, "height": 0.42 } },
            { "type": "HingeJoint", "fields": { "connectedBody": "Pelvis/ThighR",
                "anchor": [0, 0.22, 0], "axis": [1, 0, 0], "useLimits": true,
                "minAngle": 0, "maxAngle": 120 } } ] } ] } ] } ]
})";

class JointTest : public PhysicsFixture {
protected:
    // The widest gap between the two sides of any joint in the tree.
    static float WorstGap(SceneObject& root) {
        // Stays 0 for a tree without joints, so a caller has to make sure by other means that
        // there are joints to measure.
        float worst = 0.0f;
        for (Joint* joint : root.GetComponentsInChildren<Joint>()) {
            worst =
                std::max(worst, glm::length(joint->WorldAnchor() - joint->ConnectedWorldAnchor()));
        }
        return worst;
    }
};

// Checks the figure in two phases: held kinematic in the air, then dynamic and falling. The joints
// must already be built in the first phase, so that the release happens with every part tied to
// its neighbour.
TEST_F(JointTest, ARagdollMadeDynamicInMidAirFallsAndComesToRestInOnePiece) {
    std::string error;
    std::shared_ptr<Template> figure = Template::Parse(kRagdoll, "Characters/Enemy/Test", &error);
    ASSERT_TRUE(figure) << error;
    MakeGround();
    // The pelvis has no offset of its own and starts at 3 m. The shins are the lowest centres, at
    // 3 - 0.32 - 0.45 = 2.23 m, so the whole figure starts clear of the ground.
    SceneObject* enemy = figure->Instantiate(*world, {0.0f, 3.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(enemy, nullptr);
    const std::vector<RigidBody*> parts = enemy->GetComponentsInChildren<RigidBody>();
    const std::vector<Joint*> joints = enemy->GetComponentsInChildren<Joint>();
    ASSERT_EQ(parts.size(), 11u);
    // One fewer than the bodies: the pelvis is the root of the tree and carries no joint, while
    // each other part has one that leads to its parent.
    ASSERT_EQ(joints.size(), 10u);
    SceneObject& pelvis = *enemy->Find("Pelvis");

    // Half a second is 25 steps, long enough for a part that wrongly answered to gravity to sink
    // visibly below 3 m.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(pelvis.Position().y, 3.0f) << "kinematic parts hang where they are";
    for (Joint* joint : joints) {
        EXPECT_TRUE(joint->IsBuilt()) << joint->Object().Name();
    }

    // All parts are released between the same two steps. If some stayed kinematic for a while, the
    // others would hang from them and the fall would start in a strained pose.
    for (RigidBody* part : parts) {
        part->SetKinematic(false);
    }
    float worstWhileFalling = 0.0f;
    // 250 steps of 0.02 s make 5 s. The gap is sampled after each one, because a joint pulled open
    // by the landing may have closed again by the end.
    for (int step = 0; step < 250; ++step) {
        Steps(1);
        worstWhileFalling = std::max(worstWhileFalling, WorstGap(*enemy));
    }

    EXPECT_LT(pelvis.Position().y, 0.5f) << "it fell";
    for (RigidBody* part : parts) {
        // Compares the centre of each part with the ground's top face at y = 0, so a part that has
        // sunk in by more than its own half thickness fails.
        EXPECT_GT(part->Object().Position().y, 0.0f) << part->Object().Name() << " on the ground";
        EXPECT_LT(glm::length(part->Velocity()), 0.1f) << part->Object().Name() << " at rest";
    }
    EXPECT_LT(WorstGap(*enemy), 0.01f) << "at rest every joint is closed";
    // Looser than the limit at rest: the impact may open a joint by up to 8 cm for a moment, but
    // only 1 cm may remain afterwards.
    EXPECT_LT(worstWhileFalling, 0.08f) << "landing does not tear it apart";
}

TEST_F(JointTest, AFixedJointHoldsTheBodyWhereItStood) {
    MakeGround();
    SceneObject& base = MakeBox("Base", {0.0f, 2.0f, 0.0f}, {1.0f, 0.5f, 1.0f}, 2.0f);
    SceneObject& post = MakeBox("Post", {0.3f, 2.75f, 0.2f}, {0.2f, 1.0f, 0.2f}, 1.0f);
    post.SetEulerAngles({0.0f, 30.0f, 10.0f});
    post.AddComponent<FixedJoint>().SetConnectedBody(&Body(base));
    // Place and turn of the post are noted in the base's own frame before anything moves. They can
    // then be compared after the fall, however the base has come to lie.
    const glm::vec3 offset = base.InverseTransformPoint(post.Position());
    const glm::quat relative = glm::inverse(base.Rotation()) * post.Rotation();

    // The spin makes the pair tumble as it falls, so the joint has to carry rotation as well as
    // weight.
    Body(base).SetAngularVelocity({2.0f, 0.0f, 1.0f});
    Seconds(3.0f);
    // Shows that the base really fell from 2 m. Without this, a pair that never moved would pass
    // the checks below.
    EXPECT_LT(base.Position().y, 1.0f);
    ExpectNear(base.InverseTransformPoint(post.Position()), offset, 0.01f);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.9999 allows about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(glm::inverse(base.Rotation()) * post.Rotation(), relative)),
              0.9999f);
}

// A bar hinged to the world at its left end, about the z axis, let fall: where the limits stop
// it. Falling turns it the negative way about z.
struct HingeCase {
    // When false the two angles have no effect: the first case gives 0 and 0, yet its bar swings
    // down to -90.
    bool useLimits;
    float minAngle;
    float maxAngle;
    float restsAt;  // degrees about z
};

class HingeLimitTest : public JointTest, public ::testing::WithParamInterface<HingeCase> {};

TEST_P(HingeLimitTest, TheBarStopsAtItsLimit) {
    const HingeCase& c = GetParam();
    SceneObject& bar = MakeBox("Bar", {0.5f, 2.0f, 0.0f}, {1.0f, 0.1f, 0.1f}, 1.0f);
    HingeJoint& hinge = bar.AddComponent<HingeJoint>();
    // In the bar's own space. Its centre is at x = 0.5, so this end lies at (0, 2, 0) in the
    // world, the point checked at the end of the test.
    hinge.anchor = {-0.5f, 0.0f, 0.0f};
    hinge.axis = {0.0f, 0.0f, 1.0f};
    hinge.useLimits = c.useLimits;
    hinge.minAngle = c.minAngle;
    hinge.maxAngle = c.maxAngle;
    // Damped, so that a free bar stops swinging.
    Body(bar).SetDrag(5.0f);
    Body(bar).SetAngularDrag(5.0f);
    Seconds(4.0f);
    ASSERT_TRUE(hinge.IsBuilt());
    // The bar's long side is its local x axis, so the direction of that axis in the xy plane is
    // the hinge angle: 0 when level, -90 when hanging straight down.
    const glm::vec3 along = bar.Right();
    EXPECT_NEAR(glm::degrees(std::atan2(along.y, along.x)), c.restsAt, 2.0f);
    EXPECT_LT(glm::length(hinge.WorldAnchor() - glm::vec3(0.0f, 2.0f, 0.0f)), 0.01f);
}

// Since the bar falls the negative way, the lower limit is the one that stops it, at -45 and at
// -10. In the last case -90 lies inside the range, so the bar hangs as if it had no limits.
INSTANTIATE_TEST_SUITE_P(Limits, HingeLimitTest,
                         ::testing::Values(HingeCase{false, 0.0f, 0.0f, -90.0f},
                                           HingeCase{true, -45.0f, 10.0f, -45.0f},
                                           HingeCase{true, -10.0f, 45.0f, -10.0f},
                                           HingeCase{true, -170.0f, 170.0f, -90.0f}));

// A body hung from the world by a ball joint, spun one way: how far the limits let it go.
// Twist -20 to 70 degrees about the vertical axis, swing 20 about x and 60 about z.
struct SpinCase {
    const char* name;
    glm::vec3 spin;  // radians per second
    float lowest;    // the range its farthest turn must fall in, degrees
    float highest;
    bool twist;  // measured as twist about the axis, else as swing away from it
};

class CharacterLimitTest : public JointTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(CharacterLimitTest, TheSpinStopsWithinItsLimit) {
    const SpinCase& c = GetParam();
    SceneObject& weight = MakeBox("Weight", {0.0f, 1.5f, 0.0f}, {0.3f, 1.0f, 0.3f}, 1.0f);
    CharacterJoint& joint = weight.AddComponent<CharacterJoint>();
    // The top face of the weight: 1.5 + 0.5 puts the pivot at a height of 2 m.
    joint.anchor = {0.0f, 0.5f, 0.0f};
    joint.axis = {0.0f, 1.0f, 0.0f};
    // Swing 1 is measured about this axis. Swing 2 is about the one at right angles to both, here
    // z.
    joint.swingAxis = {1.0f, 0.0f, 0.0f};
    joint.lowTwistLimit = -20.0f;
    joint.highTwistLimit = 70.0f;
    joint.swing1Limit = 20.0f;
    joint.swing2Limit = 60.0f;
    Body(weight).SetUseGravity(false);
    Steps(1);
    // Turning about the anchor, half a metre above the centre.
    Body(weight).SetAngularVelocity(c.spin);
    // Spin crossed with the offset from anchor to centre. For a spin of (4, 0, 0) this gives (0,
    // 0, -2), so the anchor itself starts at rest. A twist about y gives zero, as the centre lies
    // on the axis.
    Body(weight).SetVelocity(glm::cross(c.spin, glm::vec3(0.0f, -0.5f, 0.0f)));

    float farthest = 0.0f;
    for (int step = 0; step < 100; ++step) {
        Steps(1);
        float angle;
        if (c.twist) {
            const glm::vec3 forward = weight.Forward();
            // Keeps its sign, which tells the two twist directions apart: a quarter turn about y
            // takes forward from +z to +x and reads 90.
            angle = glm::degrees(std::atan2(forward.x, forward.z));
        } else {
            // The tilt of the up axis from vertical, never negative. The clamp is needed because
            // rounding can take the value just past 1, where acos returns NaN.
            angle = glm::degrees(std::acos(std::clamp(weight.Up().y, -1.0f, 1.0f)));
        }
        // Compares sizes but stores the signed angle, so a rebound off the limit does not replace
        // the farthest turn.
        if (std::abs(angle) > std::abs(farthest)) {
            farthest = angle;
        }
    }
    // The lower bound proves that the body got as far as its limit, the upper one that the limit
    // held. For a limit of 20 degrees the range is 14 to 26.
    EXPECT_GE(farthest, c.lowest) << c.name;
    EXPECT_LE(farthest, c.highest) << c.name;
    EXPECT_LT(glm::length(joint.WorldAnchor() - joint.ConnectedWorldAnchor()), 0.02f);
}

// At 6 rad/s, about 344 degrees a second, the 70 degree limit is reached in roughly 0.2 s, well
// inside the 2 s that are watched.
INSTANTIATE_TEST_SUITE_P(
    Spins, CharacterLimitTest,
    ::testing::Values(SpinCase{"twist the positive way", {0, 6, 0}, 60.0f, 76.0f, true},
                      SpinCase{"twist the negative way", {0, -6, 0}, -26.0f, -14.0f, true},
                      SpinCase{"swing about the swing axis", {4, 0, 0}, 14.0f, 26.0f, false},
                      SpinCase{"swing about the third axis", {0, 0, 4}, 50.0f, 66.0f, false}),
    [](const ::testing::TestParamInfo<SpinCase>& info) { return std::to_string(info.index); });

TEST_F(JointTest, AJointWaitsForItsBodiesAndLetsGoWhenOneLeaves) {
    SceneObject& anchor = MakeBox("Anchor", {0.0f, 3.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 1.0f);
    Body(anchor).SetKinematic(true);
    anchor.SetActive(false);
    SceneObject& weight = MakeSphere("Weight", {0.0f, 2.0f, 0.0f}, 0.2f, 1.0f);
    HingeJoint& hinge = weight.AddComponent<HingeJoint>();
    // One metre above the weight's centre is (0, 3, 0), the centre of the anchor box.
    hinge.anchor = {0.0f, 1.0f, 0.0f};
    hinge.SetConnectedBody(&Body(anchor));
    Steps(5);
    EXPECT_FALSE(hinge.IsBuilt()) << "the anchor is not in the world";
    // The weight has been falling freely for five steps. It is put back and stopped so that the
    // hinge is made with both bodies at their intended distance.
    weight.SetPosition({0.0f, 2.0f, 0.0f});
    weight.GetComponent<RigidBody>()->SetVelocity(glm::vec3(0.0f));

    anchor.SetActive(true);
    Seconds(1.0f);
    EXPECT_TRUE(hinge.IsBuilt());
    EXPECT_NEAR(weight.Position().y, 2.0f, 0.01f) << "held by the kinematic anchor";

    // The hinge belongs to the weight, so it outlives the anchor and can still be asked for its
    // state.
    world->Destroy(&anchor);
    Steps(1);
    EXPECT_FALSE(hinge.IsBuilt());
    Seconds(0.5f);
    EXPECT_LT(weight.Position().y, 1.0f) << "let go, it falls";
}

TEST_F(JointTest, AJointThatCannotBeBuiltIsReportedOnce) {
    SceneObject& weight = MakeSphere("Weight", {0.0f, 2.0f, 0.0f}, 0.2f, 1.0f);
    // Opened before the joint is added, so that a report made at any point from then on is caught.
    Log::Capture log;
    CharacterJoint& joint = weight.AddComponent<CharacterJoint>();
    joint.axis = glm::vec3(0.0f);
    Seconds(0.5f);
    weight.AddComponent<SphereCollider>();  // another change that rebuilds joints
    Seconds(0.5f);
    EXPECT_FALSE(joint.IsBuilt());
    size_t reports = 0;
    for (const Log::Line& line : log.Lines()) {
        // The comparison adds 1 for a line that contains the message and 0 otherwise. The second
        // collider causes another attempt at the joint, which must not raise the count to two.
        reports += line.text.find(
                       "Weight: CharacterJoint axis (0, 0, 0) is not a direction; the "
                       "joint is left out") != std::string::npos;
    }
    EXPECT_EQ(reports, 1u);
    EXPECT_LT(weight.Position().y, 1.0f) << "the body falls without it";
}

}  // namespace
