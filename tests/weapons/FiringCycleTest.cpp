/*
 * Drives mounted weapons through shooting and reloading with injected presses and simulated time,
 * then compares shots fired, rounds left and projectiles in the world. Mount leaves a weapon
 * switched on and idle, so a test that wants another state sets it before pressing. Expected times
 * come from the fixture's clips, 0.1 s for a shot and 0.5 s for a reload. ShotsFired and
 * BulletCount move by one per shot, while the number of projectiles grows by the number of
 * muzzles.
 */
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "support/FullScreenImage.h"
#include "weapons/Drill.h"
#include "weapons/Pompa.h"
#include "weapons/Toster.h"
#include "weapons/WeaponFixture.h"

namespace {

class FiringCycleTest : public WeaponFixture {};

TEST_F(FiringCycleTest, HoldingFiresAtThePaceOfTheShootAnimation) {
    // A magazine of 100 keeps a reload from interrupting the count: 1.0 s over a 0.1 s clip gives
    // at most 10 shots.
    Drill& weapon = Mount<Drill>(1, 100);
    Press();
    Advance(1.0f);
    // One shot per shoot clip, give or take the frame in which the clip hands back to idle.
    EXPECT_GE(weapon.ShotsFired(), 8);
    EXPECT_LE(weapon.ShotsFired(), 10);
    EXPECT_EQ(weapon.BulletCount, 100 - weapon.ShotsFired());
}

TEST_F(FiringCycleTest, ATapFiresOnceAndReleasingDoesNotCancelTheShotUnderWay) {
    Drill& weapon = Mount<Drill>();
    Press();
    Step();
    Release();
    // Five clip lengths pass, so a weapon that went on firing after the release would show more
    // than one shot.
    Advance(0.5f);
    EXPECT_EQ(weapon.ShotsFired(), 1);
    EXPECT_EQ(Projectiles(), 1);
}

TEST_F(FiringCycleTest, AMagazineOfOneReloadsAtOnceAndTheNextShotWaitsForTheReload) {
    Drill& weapon = Mount<Drill>(1, 1);
    Press();
    Step();
    EXPECT_EQ(weapon.ShotsFired(), 1);
    EXPECT_EQ(weapon.BulletCount, 0);
    EXPECT_TRUE(weapon.Reloading) << "the reload starts in the same step as the last shot";

    // This ends 0.1 + 0.4 = 0.5 s after the shot, short of the reload event at 0.1 + 0.45 = 0.55
    // s. The next 0.15 s passes that event.
    Advance(kShootClip + kReloadClip * 0.8f);
    EXPECT_EQ(weapon.ShotsFired(), 1) << "no shot while reloading";
    Advance(kReloadClip * 0.3f);
    EXPECT_EQ(weapon.ShotsFired(), 2) << "the next idle frame after the reload fires again";
}

TEST_F(FiringCycleTest, InComboModeEveryShotRefillsTheMagazine) {
    Drill& weapon = Mount<Drill>(1, 3);
    weapon.IsCombo = true;
    Press();
    Advance(1.0f);
    EXPECT_GT(weapon.ShotsFired(), 3);
    EXPECT_EQ(weapon.BulletCount, 3);
    EXPECT_FALSE(weapon.Reloading);
}

TEST_F(FiringCycleTest, NothingFiresWhileTheCharacterWalksAndFiringResumesWhenItStops) {
    BuildLevel({{{{0, 0, 0}, {0, 0, 10}}, 0}, {{{0, 0, 30}}, 1}});
    Drill& weapon = Mount<Drill>();
    character->MovePath();
    Press();
    Step();
    // Without this the loop below could be skipped and the test would pass with nothing checked.
    ASSERT_TRUE(character->IsMoveable);
    while (character->IsMoveable) {
        EXPECT_EQ(weapon.ShotsFired(), 0);
        Step();
    }
    Step();
    EXPECT_EQ(weapon.ShotsFired(), 1) << "the first idle frame after the walk fires";
}

TEST_F(FiringCycleTest, NothingFiresWhileTheWeaponIsSwitchedOff) {
    Drill& weapon = Mount<Drill>();
    weapon.Active = false;
    Press();
    Advance(0.5f);
    EXPECT_EQ(weapon.ShotsFired(), 0);
    EXPECT_EQ(Projectiles(), 0);
}

TEST_F(FiringCycleTest, APressThatBeginsOnAWidgetTakingPressesFiresNothing) {
    Drill& weapon = Mount<Drill>();
    // A full-screen widget under the finger, as a button of the HUD or the menu's background.
    SceneObject& widget = FullScreenImage(*world).Object();
    Press();
    Advance(0.5f);
    EXPECT_EQ(weapon.ShotsFired(), 0);
    EXPECT_EQ(Projectiles(), 0);
    // The widget gone, the press under way still belongs to it; the next press fires.
    world->Destroy(&widget);
    // The finger has not been lifted, so removing the widget must not turn the old press into a
    // shot.
    Advance(0.2f);
    EXPECT_EQ(weapon.ShotsFired(), 0);
    Release();
    Step();
    Press();
    Advance(0.2f);
    EXPECT_GE(weapon.ShotsFired(), 1);
}

TEST_F(FiringCycleTest, ThreeMuzzlesLaunchThreeProjectilesForOneRound) {
    Pompa& weapon = Mount<Pompa>(3, 6);
    Press();
    Step();
    EXPECT_EQ(Projectiles(), 3);
    EXPECT_EQ(weapon.BulletCount, 5);
}

TEST_F(FiringCycleTest, AProjectileLeavesAlongItsMuzzleWithTheWeaponsImpulse) {
    Drill& weapon = Mount<Drill>();
    // The muzzle hangs under this pivot, so the turn reaches it through the weapon; it is made
    // before the press to apply to the shot.
    firePoint->SetEulerAngles({0, 30, 0});
    Press();
    Step();
    Bullet* shot = world->FindComponent<Bullet>();
    ASSERT_NE(shot, nullptr);
    Step();
    const glm::vec3 velocity = shot->rb->Velocity();
    // With the fixture's values this is 40 / 1 = 40 units per second. The dot product below allows
    // about 2.5 degrees of deviation.
    EXPECT_NEAR(glm::length(velocity), weapon.BulletForce / shot->rb->Mass(), 0.5f);
    EXPECT_GT(glm::dot(glm::normalize(velocity), weapon.FireRayPoint[0]->Forward()), 0.999f);
}

TEST_F(FiringCycleTest, TheToasterShotLeavesWhenItsAnimationSaysSo) {
    Toster& weapon = Mount<Toster>(2, 4, "Animations/Toster");
    Press();
    Step();
    EXPECT_TRUE(weapon.animator->GetBool("Shoot")) << "the pointer starts the shoot animation";
    EXPECT_EQ(Projectiles(), 0) << "no slice leaves when the animation starts";
    Release();
    // The launch event sits at 0.05 s and the clip ends at 0.1 s, so 0.06 s lands between them.
    Advance(0.06f);
    EXPECT_EQ(Projectiles(), 2) << "both slices leave at the animation's event";
    EXPECT_EQ(weapon.BulletCount, 3);
    Advance(0.5f);
    EXPECT_EQ(weapon.ShotsFired(), 1);
}

TEST_F(FiringCycleTest, TheToasterReloadsAfterItsLastSlice) {
    Toster& weapon = Mount<Toster>(1, 1, "Animations/Toster");
    Press();
    Step();
    Release();
    Advance(0.06f);
    EXPECT_EQ(weapon.BulletCount, 0);
    EXPECT_TRUE(weapon.Reloading);
    Advance(kShootClip + kReloadClip);
    EXPECT_EQ(weapon.BulletCount, 1);
    EXPECT_FALSE(weapon.Reloading);
}

TEST_F(FiringCycleTest, TheCrosshairRayFollowsTheMuzzleEvenWhileSwitchedOff) {
    Drill& weapon = Mount<Drill>();
    weapon.Active = false;
    // -1 sets every bit of the mask; the ray still reaches the wall with it.
    weapon.AimHitIgnoreLayerMask = -1;
    SceneObject& wall = Create("Wall");
    wall.SetPosition({0, 0, 20});
    wall.AddComponent<BoxCollider>().SetSize({40, 40, 1});
    Step(2);
    const glm::vec3 first = weapon.Hit.point;
    // The wall is 1 thick around z = 20, so its near face is at 19.5.
    EXPECT_NEAR(first.z, 19.5f, 0.01f);
    firePoint->SetEulerAngles({0, 10, 0});
    Step(2);
    EXPECT_GT(weapon.Hit.point.x, first.x + 1.0f);
}

// Without a picture the ray that only places the crosshair is not cast; seen again, it is.
TEST_F(FiringCycleTest, TheCrosshairRayIsLeftOutWhileNobodySeesTheWorld) {
    Drill& weapon = Mount<Drill>();
    weapon.AimHitIgnoreLayerMask = -1;
    SceneObject& wall = Create("Wall");
    wall.SetPosition({0, 0, 20});
    wall.AddComponent<BoxCollider>().SetSize({40, 40, 1});
    // Set before the wall takes part in a step, so no earlier ray can have left the wall in Hit.
    world->SetSeen(false);
    Step(2);
    EXPECT_FALSE(weapon.Hit.collider);
    world->SetSeen(true);
    Step(2);
    EXPECT_TRUE(weapon.Hit.collider);
    EXPECT_NEAR(weapon.Hit.point.z, 19.5f, 0.01f);
}

}  // namespace
