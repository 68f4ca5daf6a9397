#include <cmath>

#include "PhysicsFixture.h"

namespace {

// An explosion at the origin pushing a 2 kg ball (gravity off) whose centre of mass is at
// `target`; the velocity after one step, worked out by hand.
struct PushCase {
    const char* name;
    ForceMode mode;
    float force;
    float radius;
    float upwards;
    glm::vec3 target;
    glm::vec3 expected;
};

class ExplosionTest : public PhysicsFixture, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ExplosionTest, PushesAsWorkedOutByHand) {
    const PushCase& c = GetParam();
    SceneObject& ball = MakeSphere("Ball", c.target, 0.5f, 2.0f);
    Body(ball).SetUseGravity(false);
    Body(ball).AddExplosionForce(c.force, {0.0f, 0.0f, 0.0f}, c.radius, c.upwards, c.mode);
    Steps(1);
    ExpectNear(Body(ball).Velocity(), c.expected, 1e-4f);
    EXPECT_LT(glm::length(Body(ball).AngularVelocity()), 1e-6f) << "pushed at its centre of mass";
}

constexpr float kStep = PhysicsFixture::kStep;

INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionTest,
    ::testing::Values(
        // Full strength at any distance when the radius is 0: 10 N s / 2 kg.
        PushCase{"radius 0, far away", ForceMode::Impulse, 10, 0, 0, {50, 0, 0}, {5, 0, 0}},
        // A quarter of the way out: three quarters of the strength.
        PushCase{"impulse within", ForceMode::Impulse, 10, 4, 0, {0, 0, 1}, {0, 0, 3.75f}},
        PushCase{"impulse beyond", ForceMode::Impulse, 10, 4, 0, {5, 0, 0}, {0, 0, 0}},
        PushCase{"impulse at the rim", ForceMode::Impulse, 10, 4, 0, {0, 4, 0}, {0, 0, 0}},
        // Half way: 5 m/s whatever the mass.
        PushCase{"velocity change", ForceMode::VelocityChange, 10, 4, 0, {-2, 0, 0}, {-5, 0, 0}},
        // Half way: 50 N for one step on 2 kg.
        PushCase{"force", ForceMode::Force, 100, 4, 0, {0, 2, 0}, {0, 50.0f / 2 * kStep, 0}},
        PushCase{
            "acceleration", ForceMode::Acceleration, 100, 4, 0, {0, 2, 0}, {0, 50.0f * kStep, 0}},
        PushCase{"force beyond", ForceMode::Force, 100, 4, 0, {0, 6, 0}, {0, 0, 0}},
        // Lowered by 4 m the centre lies 3-4-5 from the ball: the push tilts up, its strength
        // still set by the true distance (3 m).
        PushCase{"upwards, radius 0", ForceMode::Impulse, 10, 0, 4, {3, 0, 0}, {3, 4, 0}},
        PushCase{"upwards, within", ForceMode::Impulse, 10, 6, 4, {3, 0, 0}, {1.5f, 2, 0}}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::to_string(info.index); });

class ExplosionCentreTest : public PhysicsFixture {};

TEST_F(ExplosionCentreTest, PushesTowardsTheCentreOfMassNotTheObject) {
    // The ball hangs a metre above its object: its centre of mass is at (2, 1, 0).
    SceneObject& ball = Create("Ball");
    ball.SetPosition({2.0f, 0.0f, 0.0f});
    RigidBody& body = ball.AddComponent<RigidBody>();
    body.SetMass(2.0f);
    body.SetUseGravity(false);
    ball.AddComponent<SphereCollider>().SetCenter({0.0f, 1.0f, 0.0f});
    ExpectNear(body.WorldCenterOfMass(), {2.0f, 1.0f, 0.0f}, 1e-5f);
    body.AddExplosionForce(10.0f, {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, ForceMode::Impulse);
    const glm::vec3 away = glm::normalize(glm::vec3(2.0f, 1.0f, 0.0f));
    ExpectNear(body.Velocity(), 5.0f * away, 1e-4f);
}

TEST_F(ExplosionCentreTest, KinematicBodiesAreNotPushed) {
    SceneObject& ball = MakeSphere("Ball", {1.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    Body(ball).SetKinematic(true);
    Body(ball).AddExplosionForce(100.0f, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, ForceMode::Impulse);
    Steps(5);
    ExpectNear(ball.Position(), {1.0f, 0.0f, 0.0f}, 0.0f);
}

}  // namespace
