#include "PhysicsFixture.h"

namespace {

// A box dropped from a hand's breadth onto the ground lands within a quarter of a second and
// then lies still; it sleeps after its time to sleep has passed at rest.
struct SleepCase {
    const char* name;
    float timeToSleep;
    float earliest;  // seconds from the drop
    float latest;
};

class SleepTest : public PhysicsFixture, public ::testing::WithParamInterface<SleepCase> {
protected:
    SceneObject& DropBox(float timeToSleep) {
        MakeGround();
        SceneObject& box = MakeBox("Box", {0.0f, 0.35f, 0.0f}, {0.4f, 0.4f, 0.4f}, 2.0f);
        Body(box).SetTimeToSleep(timeToSleep);
        return box;
    }

    // Seconds of steps until the body sleeps, or -1 within the limit.
    float SecondsUntilAsleep(RigidBody& body, float limit) {
        for (int step = 1; step * kStep <= limit; ++step) {
            Steps(1);
            if (body.IsSleeping()) {
                return static_cast<float>(step) * kStep;
            }
        }
        return -1.0f;
    }
};

TEST_P(SleepTest, ABodyAtRestSleepsAfterItsTime) {
    const SleepCase& c = GetParam();
    SceneObject& box = DropBox(c.timeToSleep);
    const float asleep = SecondsUntilAsleep(Body(box), 4.0f);
    EXPECT_GE(asleep, c.earliest) << c.name;
    EXPECT_LE(asleep, c.latest) << c.name;
    EXPECT_NEAR(box.Position().y, 0.2f, 0.01f) << "it sleeps where it came to rest";
}

INSTANTIATE_TEST_SUITE_P(
    Times, SleepTest,
    ::testing::Values(SleepCase{"the world's usual time", 0.0f, 2.0f, 2.6f},
                      SleepCase{"sooner", 0.4f, 0.4f, 1.0f},
                      SleepCase{"longer than usual is the usual", 5.0f, 2.0f, 2.6f}),
    [](const ::testing::TestParamInfo<SleepCase>& info) { return std::to_string(info.index); });

class SleepWakeTest : public SleepTest {};

TEST_F(SleepWakeTest, AnExplosionWakesASleeperThatSleepsSoonAgain) {
    SceneObject& box = DropBox(0.4f);
    ASSERT_GT(SecondsUntilAsleep(Body(box), 1.0f), 0.0f);
    Body(box).AddExplosionForce(20.0f, {0.0f, -1.0f, 0.0f}, 4.0f, 0.0f, ForceMode::Impulse);
    EXPECT_FALSE(Body(box).IsSleeping());
    Seconds(0.1f);
    EXPECT_GT(box.Position().y, 0.4f) << "thrown up";
    // Up and down again, then a short rest.
    const float asleep = SecondsUntilAsleep(Body(box), 3.0f);
    EXPECT_GT(asleep, 0.4f);
    EXPECT_LT(asleep, 2.0f);
}

TEST_F(SleepWakeTest, ABodyFallingOnASleeperWakesIt) {
    SceneObject& box = DropBox(0.4f);
    ASSERT_GT(SecondsUntilAsleep(Body(box), 1.0f), 0.0f);
    SceneObject& ball = MakeSphere("Ball", {0.1f, 1.5f, 0.0f}, 0.2f, 4.0f);
    bool woken = false;
    for (int step = 0; step < 40 && !woken; ++step) {
        Steps(1);
        woken = !Body(box).IsSleeping();
    }
    EXPECT_TRUE(woken);
    EXPECT_LT(ball.Position().y, 1.0f);
}

// A shot stuck in a body rides along as a kinematic body without colliders; it touches
// nothing, so it neither keeps the body awake nor wakes it.
TEST_F(SleepWakeTest, AKinematicBodyWithoutCollidersStuckInASleeperLetsItSleep) {
    SceneObject& box = DropBox(0.0f);
    SceneObject& shot = Create("Shot", &box);
    shot.SetLocalPosition({0.05f, 0.1f, 0.0f});
    shot.AddComponent<RigidBody>().SetKinematic(true);
    const float asleep = SecondsUntilAsleep(Body(box), 4.0f);
    EXPECT_GT(asleep, 0.0f);
    EXPECT_LT(asleep, 2.6f);
    Seconds(1.0f);
    EXPECT_TRUE(Body(box).IsSleeping());
}

// Motion restarts the count: a box pushed along the ground every half second never sleeps,
// though each push lasts a moment and it is soon slow again.
TEST_F(SleepWakeTest, APauseShorterThanTheTimeIsNoSleep) {
    SceneObject& box = DropBox(0.7f);
    Seconds(0.3f);
    for (int push = 0; push < 6; ++push) {
        Body(box).AddForce({1.5f, 0.0f, 0.0f}, ForceMode::VelocityChange);
        for (int step = 0; step < 25; ++step) {
            Steps(1);
            EXPECT_FALSE(Body(box).IsSleeping()) << "push " << push << " step " << step;
        }
    }
}

}  // namespace
