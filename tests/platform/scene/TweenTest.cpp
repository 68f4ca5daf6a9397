/*
 * Runs tweens in a test world by fixed 0.1 s steps and checks the written value, the completions
 * and whether the handle is still active. Tweens on the fixture's shared float read and write it
 * through lambdas, so each expectation follows from the step count and the duration. The easing
 * curves are tested apart from that, by calling Evaluate directly with no world.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "support/WorldFixture.h"

namespace {

class TweenTest : public WorldFixture {
protected:
    float value = 0.0f;
    // This initialiser runs after the WorldFixture base is built, so Create can already be used
    // here.
    SceneObject& target = Create("target");

    TweenHandle TweenValue(float end, float duration) {
        return Tween::Float(
            &target, [this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, RunsFromThePresentValueToTheEndAndCompletesOnce) {
    value = 2.0f;
    int completions = 0;
    TweenValue(4.0f, 1.0f).OnComplete([&] { ++completions; });
    Step(5, 0.1f);
    // Five steps are half of the 1 s duration: 2 + (4 - 2) * 0.5 = 3. Starting from 0 instead of
    // the present value would give 2.
    EXPECT_NEAR(value, 3.0f, 1e-4f);  // linear by default
    // This runs to 1.5 s, past the end, so an overshoot or a second completion would show.
    Step(10, 0.1f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(completions, 1);
}

struct EaseCase {
    Ease ease;
    float half;  // the value at half time, from 0 to 1
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, KnownValuesAtHalfTimeAndTheEnds) {
    // Both ends are compared almost exactly. For InExpo the plain formula 2^(10(t-1)) gives about
    // 0.001 at t = 0, so that curve must treat 0 on its own.
    EXPECT_FLOAT_EQ(Evaluate(GetParam().ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(GetParam().ease, 1.0f), 1.0f);
    EXPECT_NEAR(Evaluate(GetParam().ease, 0.5f), GetParam().half, 1e-4f);
}

// Each half value comes from the curve's formula: InCubic is 0.5^3 = 0.125, InExpo is 2^-5 =
// 0.03125. An Out curve is its In curve mirrored, as in 1 - 0.125 = 0.875 for OutCubic. The Back
// curves leave the 0 to 1 range on purpose.
INSTANTIATE_TEST_SUITE_P(
    Penner, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f},
                      EaseCase{Ease::OutQuad, 0.75f}, EaseCase{Ease::InOutQuad, 0.5f},
                      EaseCase{Ease::InCubic, 0.125f}, EaseCase{Ease::OutCubic, 0.875f},
                      EaseCase{Ease::InSine, 0.2928932f}, EaseCase{Ease::InBack, -0.0876975f},
                      EaseCase{Ease::OutBack, 1.0876975f}, EaseCase{Ease::OutBounce, 0.765625f},
                      EaseCase{Ease::InExpo, 0.03125f}));

TEST_F(TweenTest, SeveralTweensOnOneValueAtOnce) {
    glm::vec3 position{0.0f};
    SceneObject& object = Create("moving");
    object.SetLocalPosition(position);
    // Both capture the start when they start; the later writer wins each frame.
    Tween::LocalPosition(object, {10, 0, 0}, 1.0f);
    TweenValue(1.0f, 0.5f);
    TweenValue(-1.0f, 1.0f).SetDelay(0.5f);
    Step(5, 0.1f);
    EXPECT_NEAR(value, 1.0f, 1e-4f);
    EXPECT_NEAR(object.LocalPosition().x, 5.0f, 1e-4f);
    // The delayed tween needs 0.5 s of waiting plus 1 s of running, which is exactly the 15 steps
    // made by now.
    Step(10, 0.1f);
    EXPECT_NEAR(value, -1.0f, 1e-4f);
    EXPECT_NEAR(object.LocalPosition().x, 10.0f, 1e-4f);
}

TEST_F(TweenTest, ADestroyedTargetEndsTheTweenWithoutItsCompletion) {
    bool completed = false;
    TweenHandle handle = TweenValue(1.0f, 1.0f).OnComplete([&] { completed = true; });
    Step(2, 0.1f);
    world->Destroy(&target);
    Step(20, 0.1f);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(handle.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroHoldsAScaledTweenButNotAnUnscaledOne) {
    float other = 0.0f;
    TweenValue(1.0f, 1.0f);
    Tween::Float(
        &target, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)
        .SetUnscaled();
    world->Time().timeScale = 0.0f;
    // Twenty steps are 2 s unscaled, twice the duration, while scaled time stays at zero.
    Step(20, 0.1f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(other, 1.0f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    int completions = 0;
    TweenHandle handle = TweenValue(8.0f, 1.0f).OnComplete([&] { ++completions; });
    Step(1, 0.1f);
    handle.Kill(true);
    EXPECT_FLOAT_EQ(value, 8.0f);
    // The killed tween must not complete again when its normal end time passes.
    Step(20, 0.1f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheNextUpdate) {
    bool completed = false;
    TweenValue(3.0f, 0.0f).OnComplete([&] { completed = true; });
    // The callback is attached after the tween is created, so a tween finishing inside its
    // creation would miss it.
    EXPECT_FALSE(completed);
    Step();
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(value, 3.0f);
}

}  // namespace
