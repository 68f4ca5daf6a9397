// The firing cycle a weapon builds on its controller: fire while idle, the shoot clip's event
// clears the shoot bool, the controller returns to idle, the next idle frame fires again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "AnimationFixture.h"

namespace {

// The weapon's side of the contract, cut down to what the cycle needs.
class Shooter : public Component {
public:
    STAGESTRIKE_COMPONENT(Shooter)

    bool holding = false;
    float speed = 1.0f;
    std::vector<uint64_t> shotFrames;
    std::vector<std::string> events;
    float barrelAtShot = 1.0f;  // where the barrel was when the shot left

    AnimationController& Animator() { return *Object().GetComponent<AnimationController>(); }

    void FrameTick() override {
        if (holding && Animator().IsInState("Idle")) {
            Animator().SetFloat("Speed", speed);
            Animator().SetBool("Shoot", true);
            shotFrames.push_back(GetWorld().Time().frameCount);
        }
    }
    void Operations(OperationList& operations) override {
        operations.Add("ShotLeaves", [this] {
            events.push_back("ShotLeaves");
            barrelAtShot = Object().Find("Model/Barrel")->LocalPosition().z;
        });
        operations.Add("SetAnimatorTriggerShoot", [this] {
            events.push_back("SetAnimatorTriggerShoot");
            Animator().SetBool("Shoot", false);
        });
    }
};

class WeaponCycleTest : public AnimationFixture {
protected:
    void SetUp() override {
        AnimationFixture::SetUp();
        SceneObject& model = Create("Model", &weapon);
        barrel = &Create("Barrel", &model);
        flash = &Create("Flash", &model);
        animator = &AddController(weapon, "Animations/TestWeapon");
        shooter = &weapon.AddComponent<Shooter>();
    }

    // Holds for one frame: one shot.
    void Tap(float dt = kFrameTime) {
        shooter->holding = true;
        Step(1, dt);
        shooter->holding = false;
    }

    SceneObject& weapon = Create("Weapon");
    SceneObject* barrel = nullptr;
    SceneObject* flash = nullptr;
    AnimationController* animator = nullptr;
    Shooter* shooter = nullptr;
};

TEST_F(WeaponCycleTest, IdleUntilTheShootBoolThenLeavesIdleInTheSameFrame) {
    Step(10);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(shooter->shotFrames.empty());

    Tap();
    ASSERT_EQ(shooter->shotFrames.size(), 1u);
    EXPECT_TRUE(animator->IsInState("Shoot"));
    EXPECT_FALSE(animator->IsInState("Idle"));
    EXPECT_TRUE(flash->ActiveSelf());  // the shoot clip's pose is on at once
}

TEST_F(WeaponCycleTest, TheClipsEventClearsTheBoolAndTheStateReturnsToIdle) {
    Tap();
    Advance(0.2f);  // 13 frames of the clip, the barrel on its way back
    EXPECT_TRUE(animator->GetBool("Shoot"));
    EXPECT_NEAR(barrel->LocalPosition().z, -0.2f * (13.0f / 60.0f) / 0.25f, 1e-4f);
    EXPECT_FALSE(flash->ActiveSelf());

    Advance(0.3f);
    EXPECT_EQ(shooter->events, (std::vector<std::string>{"ShotLeaves", "SetAnimatorTriggerShoot"}));
    EXPECT_FALSE(animator->GetBool("Shoot"));
    EXPECT_TRUE(animator->IsInState("Idle"));

    Advance(2.0f);
    EXPECT_EQ(shooter->events.size(), 2u);
}

struct CycleCase {
    const char* name;
    float speed;
    float frameTime;
    int framesPerShot;  // the clip's 0.5 s at the speed, rounded up to whole frames
};

class WeaponCycleSpeedTest : public WeaponCycleTest,
                             public ::testing::WithParamInterface<CycleCase> {};

TEST_P(WeaponCycleSpeedTest, HoldingFiresAtThePaceOfTheClipScaledBySpeed) {
    const CycleCase c = GetParam();
    shooter->speed = c.speed;
    shooter->holding = true;
    Advance(4.0f, c.frameTime);
    ASSERT_GE(shooter->shotFrames.size(), 4u);
    for (size_t i = 1; i < shooter->shotFrames.size(); ++i) {
        EXPECT_EQ(shooter->shotFrames[i] - shooter->shotFrames[i - 1],
                  static_cast<uint64_t>(c.framesPerShot))
            << "between shots " << i - 1 << " and " << i;
    }
    const size_t shots = shooter->shotFrames.size();
    EXPECT_EQ(std::count(shooter->events.begin(), shooter->events.end(), "ShotLeaves"),
              static_cast<long>(shots));
}

INSTANTIATE_TEST_SUITE_P(Speeds, WeaponCycleSpeedTest,
                         ::testing::Values(CycleCase{"Speed1At60Fps", 1.0f, 1.0f / 60.0f, 30},
                                           CycleCase{"Speed2At60FpsHalvesTheCycle", 2.0f,
                                                     1.0f / 60.0f, 15},
                                           CycleCase{"Speed2At50Fps", 2.0f, 1.0f / 50.0f, 13},
                                           CycleCase{"SpeedHalfAt30Fps", 0.5f, 1.0f / 30.0f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

class WeaponLongFrameTest : public WeaponCycleTest, public ::testing::WithParamInterface<float> {};

TEST_P(WeaponLongFrameTest, AFrameLongerThanTheClipFiresEachEventOnce) {
    Tap(GetParam());
    EXPECT_EQ(shooter->events, (std::vector<std::string>{"ShotLeaves", "SetAnimatorTriggerShoot"}));
    // The handler saw the pose of its own moment, 0.1 s in, not that of the frame's end.
    EXPECT_NEAR(shooter->barrelAtShot, -0.08f, 1e-5f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FALSE(animator->GetBool("Shoot"));

    Step(3, GetParam());
    EXPECT_EQ(shooter->events.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, WeaponLongFrameTest,
                         ::testing::Values(0.5f, 0.6f, 1.0f, 5.0f));

TEST_F(WeaponCycleTest, ADisabledControllerKeepsItsPoseAndFiresNothing) {
    Tap();
    Advance(0.2f);
    const glm::vec3 pose = barrel->LocalPosition();
    animator->SetEnabled(false);

    Advance(2.0f);
    EXPECT_EQ(barrel->LocalPosition(), pose);
    EXPECT_EQ(shooter->events, std::vector<std::string>{"ShotLeaves"});
    EXPECT_TRUE(animator->IsInState("Shoot"));

    // Enabled again it goes on from where it stopped: 0.3 s of the clip are left.
    animator->SetEnabled(true);
    Advance(0.25f);
    EXPECT_EQ(shooter->events.size(), 1u);
    Advance(0.05f);
    EXPECT_EQ(shooter->events.back(), "SetAnimatorTriggerShoot");
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(WeaponCycleTest, AFrozenGameHoldsTheAnimation) {
    Tap();
    world->Time().timeScale = 0.0f;
    Step(100);
    EXPECT_TRUE(animator->IsInState("Shoot"));
    EXPECT_TRUE(shooter->events.empty());
}

}  // namespace
