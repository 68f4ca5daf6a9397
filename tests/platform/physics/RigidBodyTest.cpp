/*
 * Builds small scenes of rigid bodies, runs physics in fixed steps of 0.02 s and compares
 * positions and speeds with values worked out from the laws of motion. Control passes both ways: a
 * dynamic body writes its place to its object, while a kinematic one is led by the object that
 * game code moves. Setters and forces act on the body between steps, and most results are read
 * after stepping. Tables of cases cover the clock, the force modes, the detection modes and bad
 * input. Tests on error lines open a log capture before the call that should report.
 */
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/base/Log.h"
#include "platform/resources/Template.h"

namespace {

class RigidBodyTest : public PhysicsFixture {};

TEST_F(RigidBodyTest, SphereDroppedOnBoxComesToRestOnIt) {
    // The top is at 0.5 + 0.5 = 1, so the ball of radius 0.25 must rest with its centre at 1.25.
    MakeBox("Table", {0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f});
    SceneObject& ball = MakeSphere("Ball", {0.0f, 4.0f, 0.0f}, 0.25f, 1.0f);

    // Ten steps are 0.2 s, a fall of about 0.2 m, which is enough to get below 3.9 and far from
    // landing.
    Steps(10);
    EXPECT_LT(ball.Position().y, 3.9f) << "a dynamic body drives its object";
    Seconds(3.0f);

    ExpectNear(ball.Position(), {0.0f, 1.25f, 0.0f}, 0.01f);
    EXPECT_LT(glm::length(Body(ball).Velocity()), 0.01f);
}

// Steps run for the scaled frame time accumulated, one per 0.02 s of game time.
struct ClockCase {
    float timeScale;
    int frames;
    float frameTime;
    int expectedSteps;
};

class FixedStepTest : public PhysicsFixture, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(FixedStepTest, StepsFollowTheScaledFrameTime) {
    const ClockCase& c = GetParam();
    SceneObject& ball = MakeSphere("Ball", {0.0f, 100.0f, 0.0f}, 0.5f, 1.0f);
    world->Time().timeScale = c.timeScale;
    Step(c.frames, c.frameTime);
    // In free fall each step adds g x step to the speed.
    EXPECT_NEAR(Body(ball).Velocity().y, -9.81f * kStep * c.expectedSteps, 1e-3f);
}

// Sixty frames of 1/60 s make one second and so 50 steps; at half the time scale it is 25, at
// scale 0 none. A single frame of 0.01 s is shorter than a step and runs none.
INSTANTIATE_TEST_SUITE_P(
    Clock, FixedStepTest,
    ::testing::Values(ClockCase{1.0f, 60, 1.0f / 60.0f, 50}, ClockCase{1.0f, 50, 0.02f, 50},
                      ClockCase{0.5f, 60, 1.0f / 60.0f, 25}, ClockCase{0.0f, 60, 1.0f / 60.0f, 0},
                      ClockCase{1.0f, 1, 0.01f, 0},
                      // A hitch of a whole second runs a bounded catch-up.
                      ClockCase{1.0f, 1, 1.0f, PhysicsWorld::kMaxStepsPerFrame}));

TEST_F(RigidBodyTest, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    MakeGround();
    SceneObject& pusher = MakeBox("Pusher", {-2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 5.0f);
    Body(pusher).SetKinematic(true);
    SceneObject& crate = MakeBox("Crate", {0.0f, 0.25f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // Lets the crate settle on the ground before it is pushed.
    Steps(5);

    // Game code walks the pusher along +x at 2 m/s.
    for (int i = 0; i < 75; ++i) {
        // Each move of 0.04 m is followed by exactly one step, which gives the 2 m/s checked
        // below. After 75 moves the pusher has gone 3 m, from -2 to 1, and its front face is at
        // 1.5.
        pusher.SetPosition(pusher.Position() + glm::vec3(2.0f * kStep, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(pusher.Position().x, 1.0f, 1e-4f) << "kinematic bodies are not moved by physics";
    EXPECT_NEAR(pusher.Position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(Body(pusher).Velocity().x, 2.0f, 0.01f) << "its speed is the speed it was moved at";
    EXPECT_GT(crate.Position().x, 1.4f) << "the crate was pushed ahead";
}

TEST_F(RigidBodyTest, KinematicPartsFollowTheirAnimatedHierarchy) {
    // An arm of an enemy standing for its animation: the root walks, the shoulder turns.
    SceneObject& enemy = Create("Enemy");
    SceneObject& arm = MakeBox("Arm", {1.0f, 0.0f, 0.0f}, {1.0f, 0.2f, 0.2f}, 1.0f, &enemy);
    // The positions given are in the world, so the hand starts 1 m from the arm along x.
    SceneObject& hand = MakeSphere("Hand", {2.0f, 0.0f, 0.0f}, 0.1f, 1.0f, &arm);
    Body(arm).SetKinematic(true);
    Body(hand).SetKinematic(true);
    Steps(1);

    enemy.SetPosition({0.0f, 0.0f, 5.0f});
    arm.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // the hand swings to -z
    Steps(1);
    // The arm stands at (1, 0, 5), and the quarter turn takes the hand's offset from (1, 0, 0) to
    // (0, 0, -1), which gives z 4.
    ExpectNear(hand.Position(), {1.0f, 0.0f, 4.0f}, 1e-4f);
    // The query asks the physics side, whereas the line above only asks the object. The turned arm
    // spans z 4.5 to 5.5 and cannot be the one found.
    EXPECT_EQ(Physics::OverlapSphere({1.0f, 0.0f, 4.0f}, 0.01f),
              std::vector<Collider*>{&ColliderOf(hand)})
        << "the hand's body went where its object went";
    // The hand's old place must be empty, so its body was moved and not left behind.
    EXPECT_TRUE(Physics::OverlapSphere({2.0f, 0.0f, 0.0f}, 0.05f).empty());
}

TEST_F(RigidBodyTest, BodiesUnderBodiesMoveOnTheirOwn) {
    // Written back parent first, the child keeps its own path instead of being carried.
    SceneObject& parent = MakeSphere("Parent", {0.0f, 10.0f, 0.0f}, 0.2f, 1.0f);
    SceneObject& child = MakeSphere("Child", {0.0f, 10.0f, 3.0f}, 0.2f, 1.0f, &parent);
    SceneObject& grandchild = MakeSphere("Grandchild", {0.0f, 10.0f, 6.0f}, 0.2f, 1.0f, &child);
    for (SceneObject* object : {&parent, &child, &grandchild}) {
        Body(*object).SetUseGravity(false);
    }
    // Each body has its own motion: the parent goes along x, the child along -z, the grandchild
    // stays. If a child were carried, the parent's metre along x would show in its position.
    Body(parent).SetVelocity({1.0f, 0.0f, 0.0f});
    Body(child).SetVelocity({0.0f, 0.0f, -1.0f});
    Body(parent).SetAngularVelocity({0.0f, 1.0f, 0.0f});
    Seconds(1.0f);
    ExpectNear(parent.Position(), {1.0f, 10.0f, 0.0f}, 1e-3f);
    ExpectNear(child.Position(), {0.0f, 10.0f, 2.0f}, 1e-3f);
    ExpectNear(grandchild.Position(), {0.0f, 10.0f, 6.0f}, 1e-3f);
    // The dot product of two unit quaternions is 1 when they are the same; this one compares with
    // the identity, written w first.
    EXPECT_NEAR(glm::dot(child.Rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f)
        << "the parent's spin does not turn the child";
}

TEST_F(RigidBodyTest, DynamicBodyMovedByGameCodeIsTeleported) {
    MakeGround();
    SceneObject& ball = MakeSphere("Ball", {0.0f, 0.5f, 0.0f}, 0.5f, 1.0f);
    Seconds(1.0f);
    ball.SetPosition({6.0f, 3.0f, -2.0f});
    // One step adds a fall of 9.81 x 0.02 x 0.02, about 4 mm, so y gets a wider tolerance than x
    // and z.
    Steps(1);
    EXPECT_NEAR(ball.Position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(ball.Position().z, -2.0f, 1e-3f);
    EXPECT_NEAR(ball.Position().y, 3.0f, 0.01f);
    // The 2.5 m down to the resting height take about 0.7 s; the rest is for settling.
    Seconds(2.0f);
    ExpectNear(ball.Position(), {6.0f, 0.5f, -2.0f}, 0.01f);
}

TEST_F(RigidBodyTest, KinematicCanBeSwitchedInMidAir) {
    SceneObject& ball = MakeSphere("Ball", {0.0f, 10.0f, 0.0f}, 0.5f, 1.0f);
    Steps(10);
    Body(ball).SetKinematic(true);
    // Read after the switch. By then the ball has fallen for ten steps at up to nearly 2 m/s, and
    // none of that speed may move it further.
    const float heldAt = ball.Position().y;
    Steps(25);
    EXPECT_FLOAT_EQ(ball.Position().y, heldAt);
    EXPECT_TRUE(Body(ball).IsKinematic());

    Body(ball).SetKinematic(false);
    EXPECT_FLOAT_EQ(Body(ball).Velocity().y, 0.0f) << "a body made dynamic starts from rest";
    Steps(1);
    // Exactly one step of gravity, so neither the old fall nor the time spent kinematic has been
    // added.
    EXPECT_NEAR(Body(ball).Velocity().y, -9.81f * kStep, 1e-4f);
    EXPECT_LT(ball.Position().y, heldAt);
}

TEST_F(RigidBodyTest, GravityCanBeSwitchedOffPerBody) {
    SceneObject& floating = MakeSphere("Floating", {0.0f, 5.0f, 0.0f}, 0.5f, 1.0f);
    SceneObject& falling = MakeSphere("Falling", {3.0f, 5.0f, 0.0f}, 0.5f, 1.0f);
    Body(floating).SetUseGravity(false);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(floating.Position().y, 5.0f);
    EXPECT_LT(falling.Position().y, 1.0f);
}

TEST_F(RigidBodyTest, DragSlowsABodyExponentially) {
    SceneObject& ball = MakeSphere("Ball", {0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    RigidBody& body = Body(ball);
    body.SetUseGravity(false);
    body.SetDrag(1.0f);
    body.SetVelocity({10.0f, 0.0f, 0.0f});
    Seconds(1.0f);
    // The expected speed is 10 / e, about 3.68. Taking off 2 % in each of the 50 steps would give
    // about 3.64, which the tolerance rejects, so the decay has to be exact over a step.
    EXPECT_NEAR(body.Velocity().x, 10.0f * std::exp(-1.0f), 1e-3f);
}

// Every mode with the same vector on a 2 kg body, gravity off: what the velocity is at once
// and after one step.
struct ForceCase {
    ForceMode mode;
    // Speed along z read right after the call, before a step has run.
    float atOnce;
    float afterStep;
};

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesTheVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    SceneObject& ball = MakeSphere("Ball", {0.0f, 0.0f, 0.0f}, 0.5f, 2.0f);
    RigidBody& body = Body(ball);
    body.SetUseGravity(false);
    body.AddForce({0.0f, 0.0f, 10.0f}, c.mode);
    EXPECT_NEAR(body.Velocity().z, c.atOnce, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body.Velocity().z, c.afterStep, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body.Velocity().z, c.afterStep, 1e-5f) << "a force lasts one step";
}

// With a vector of 10 on 2 kg, Force gives 10 / 2 x 0.02 = 0.1 after a step and Acceleration,
// which leaves out the mass, 0.2. Impulse gives 10 / 2 = 5 and VelocityChange the full 10, both at
// once.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{ForceMode::Force, 0.0f, 10.0f / 2 * PhysicsFixture::kStep},
                      ForceCase{ForceMode::Acceleration, 0.0f, 10.0f * PhysicsFixture::kStep},
                      ForceCase{ForceMode::Impulse, 5.0f, 5.0f},
                      ForceCase{ForceMode::VelocityChange, 10.0f, 10.0f}));

TEST_F(RigidBodyTest, KinematicBodiesIgnoreForces) {
    SceneObject& ball = MakeSphere("Ball", {0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    Body(ball).SetKinematic(true);
    // On a dynamic body of 1 kg this would mean 100 m/s, or 10 m in the five steps below.
    Body(ball).AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    Steps(5);
    EXPECT_FLOAT_EQ(ball.Position().y, 0.0f);
}

TEST_F(RigidBodyTest, ForceGivenOnTheFrameABodyIsMadeActsOnIt) {
    // A weapon creates a projectile and pushes it in the same frame, before physics has run.
    SceneObject& shot = Create("Shot");
    RigidBody& body = shot.AddComponent<RigidBody>();
    // The mass comes before the push because the impulse is divided by it: 10 / 0.5 = 20 m/s,
    // readable before the first step.
    body.SetMass(0.5f);
    shot.AddComponent<SphereCollider>().SetRadius(0.05f);
    body.SetUseGravity(false);
    body.AddForce({0.0f, 0.0f, 10.0f}, ForceMode::Impulse);
    EXPECT_NEAR(body.Velocity().z, 20.0f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(shot.Position().z, 20.0f * kStep, 1e-4f);
}

// A fast projectile against a thin wall: only continuous detection stops it.
struct WallCase {
    CollisionDetection mode;
    bool stopped;
};

class ThinWallTest : public PhysicsFixture, public ::testing::WithParamInterface<WallCase> {};

TEST_P(ThinWallTest, FastProjectile) {
    SceneObject& wall = MakeBox("Wall", {10.0f, 0.0f, 0.0f}, {0.2f, 4.0f, 4.0f});
    ContactLog& wallLog = wall.AddComponent<ContactLog>();
    // Starting at 0.5 and moving 2 m a step, the shot stands at 8.5 and then at 10.5. With its
    // radius of 0.05 it would touch the wall only between 9.85 and 10.15, so in discrete mode no
    // step finds them touching.
    SceneObject& shot = MakeSphere("Shot", {0.5f, 0.0f, 0.0f}, 0.05f, 0.1f);
    RigidBody& body = Body(shot);
    body.SetUseGravity(false);
    body.SetCollisionDetectionMode(GetParam().mode);
    body.SetVelocity({100.0f, 0.0f, 0.0f});  // 2 m per step
    Steps(15);
    if (GetParam().stopped) {
        EXPECT_LT(shot.Position().x, 9.9f);
        // The shot must be stopped by a single reported contact, not by a series of them.
        EXPECT_EQ(wallLog.contacts.size(), 1u);
    } else {
        // What continuous detection is for: between two steps the shot jumps the wall.
        EXPECT_GT(shot.Position().x, 10.1f);
        EXPECT_TRUE(wallLog.contacts.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Detection, ThinWallTest,
                         ::testing::Values(WallCase{CollisionDetection::Continuous, true},
                                           WallCase{CollisionDetection::Discrete, false}));

// Bad values are reported and ignored; the body and the world carry on.
struct BadInputCase {
    const char* name;
    void (*act)(RigidBody&);
    // Part of the expected error line, not the whole of it.
    const char* reported;
};

class BadInputTest : public PhysicsFixture, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadInputTest, IsAnErrorLineAndIgnored) {
    const BadInputCase& c = GetParam();
    MakeGround();
    SceneObject& ball = MakeSphere("Ball", {0.0f, 2.0f, 0.0f}, 0.5f, 1.0f);
    RigidBody& body = Body(ball);
    // The step makes sure the bad value meets a body that is already falling.
    Steps(1);
    Log::Capture log;
    c.act(body);
    // The log is read only after these seconds, so a report that comes during a step counts as
    // well. They also show that the ball still falls and lands at its radius of 0.5.
    Seconds(3.0f);
    EXPECT_TRUE(log.ContainsError(c.reported)) << c.name;
    EXPECT_TRUE(log.ContainsError("Ball: RigidBody")) << "the line names the object";
    EXPECT_FLOAT_EQ(body.Mass(), 1.0f);
    ExpectNear(ball.Position(), {0.0f, 0.5f, 0.0f}, 0.01f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, BadInputTest,
    ::testing::Values(
        BadInputCase{"zero mass", [](RigidBody& b) { b.SetMass(0.0f); }, "mass 0"},
        BadInputCase{"negative mass", [](RigidBody& b) { b.SetMass(-3.0f); }, "mass -3"},
        BadInputCase{"NaN mass", [](RigidBody& b) { b.SetMass(kNaN); }, "must be more than 0"},
        BadInputCase{"NaN force",
                     [](RigidBody& b) {
                         b.AddForce({kNaN, 0.0f, 0.0f}, ForceMode::Impulse);
                     },
                     "is not a vector"},
        BadInputCase{"infinite velocity",
                     [](RigidBody& b) {
                         b.SetVelocity({0.0f, kInfinity, 0.0f});
                     },
                     "is not a vector"},
        BadInputCase{
            "NaN explosion centre",
            [](RigidBody& b) {
                b.AddExplosionForce(100.0f, {kNaN, 0.0f, 0.0f}, 5.0f, 0.0f, ForceMode::Impulse);
            },
            "explosion"},
        BadInputCase{"negative drag", [](RigidBody& b) { b.SetDrag(-1.0f); }, "drag -1"},
        BadInputCase{"negative time to sleep", [](RigidBody& b) { b.SetTimeToSleep(-1.0f); },
                     "timeToSleep -1"},
        BadInputCase{"NaN position",
                     [](RigidBody& b) {
                         // This goes through the object and not the body. The ball must still land
                         // at x 0 and z 0, so the bad place may not reach the simulation.
                         b.Object().SetPosition({0.0f, kNaN, 0.0f});
                     },
                     "not a number"}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "NaN force"
        // becomes "NaN_force".
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char may hold.
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// A setter can keep the old mass when given a bad one; a body just being made from a template has
// none to keep, so 1 is used and the message says so.
TEST_F(RigidBodyTest, BadMassInATemplateFallsBackToOneKilogram) {
    std::string error;
    std::shared_ptr<Template> ball = Template::Parse(R"({ "name": "Ball", "components": [
        { "type": "RigidBody", "fields": { "mass": -2 } },
        { "type": "SphereCollider" } ] })",
                                                     "Props/Ball", &error);
    ASSERT_TRUE(ball) << error;
    Log::Capture log;
    SceneObject* object = ball->Instantiate(*world);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(log.ContainsError("Ball: RigidBody mass -2 must be more than 0; using 1"));
    EXPECT_FLOAT_EQ(Body(*object).Mass(), 1.0f);
    Steps(1);
    EXPECT_LT(Body(*object).Velocity().y, 0.0f) << "it is simulated all the same";
}

TEST_F(RigidBodyTest, DestroyingAnObjectTakesItsBodyOutAndReactivatingPutsItBack) {
    MakeGround();
    SceneObject& ball = MakeSphere("Ball", {0.0f, 0.5f, 0.0f}, 0.5f, 1.0f);
    SceneObject& other = MakeSphere("Other", {3.0f, 0.5f, 0.0f}, 0.5f, 1.0f);
    Steps(2);
    // The ground is not counted, only the two balls.
    EXPECT_EQ(Physics().BodyCount(), 2u);

    other.SetActive(false);
    // Deactivating takes the body out at once, with no step in between.
    EXPECT_EQ(Physics().BodyCount(), 1u);
    EXPECT_FALSE(Body(other).IsInWorld());
    other.SetActive(true);
    EXPECT_TRUE(Body(other).IsInWorld());

    world->Destroy(&ball);
    Steps(1);
    EXPECT_EQ(Physics().BodyCount(), 1u);
    // A box dropped where the ball was falls to the ground.
    SceneObject& crate = MakeBox("Crate", {0.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // The crate must come to rest at half its height, 0.25. A body left behind by the ball, with
    // its top at 1, would be in its way.
    Seconds(2.0f);
    EXPECT_NEAR(crate.Position().y, 0.25f, 0.01f);
}

}  // namespace
