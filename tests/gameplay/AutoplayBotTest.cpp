/*
 * Lets the autoplay bot win a whole level made of small templates and checks that it really used
 * the pointer, reported the result and had the level built again. SetUp writes a gun, its
 * animations and its shot as assets, and StartBot switches the bot on before the level exists.
 * From then on the test just steps the world and watches the game's result, the pointer and the
 * bot's counters. The report's text form is checked on its own with values set by hand.
 */
#include <gtest/gtest.h>

#include "gameplay/GameplayAutoplay.h"
#include "gameplay/LevelTemplatesFixture.h"
#include "weapons/Weapon.h"

namespace {

// The bot on a level of the fixture's templates, in a world without screens: it switches the
// controls on itself once the level stands, plays through the pointer and rebuilds the level
// after the result.
class AutoplayBotTest : public LevelTemplatesFixture {
protected:
    void SetUp() override {
        LevelTemplatesFixture::SetUp();
        // A gun whose shot animation hands back to idle at once, and a plain shot.
        WriteAsset("Animations/TestGunShoot", R"({"length": 0.2, "events": [
            {"time": 0.2, "operation": "SetAnimatorTriggerShoot"}]})");
        // One bool drives both ways: Shoot leaves Idle when true and comes back when false, so the
        // gun cannot fire again until the flag is cleared. Reload is declared because the gun
        // names it, though no transition reads it.
        WriteAsset("Animations/TestGun", R"({
            "parameters": [{"name": "Speed", "type": "float", "default": 1},
                           {"name": "Shoot", "type": "bool"}, {"name": "Reload", "type": "bool"}],
            "states": [{"name": "Idle"},
                       {"name": "Shoot", "clip": "Animations/TestGunShoot", "speedParameter": "Speed"}],
            "transitions": [
                {"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "Shoot", "is": "true"}]},
                {"from": "Shoot", "to": "Idle", "conditions": [{"parameter": "Shoot", "is": "false"}]}
            ]})");
        // Without gravity the shot flies straight along the aim, and continuous detection keeps a
        // ball of radius 0.05 from passing through a body between two physics steps.
        WriteAsset("Projectiles/TestShot", R"({"name": "TestShot", "layer": 9, "components": [
            {"type": "Bullet", "fields": {"bulletType": "Normal"}},
            {"type": "RigidBody", "fields": {"mass": 1, "useGravity": false,
                                             "collisionDetectionMode": "Continuous"}},
            {"type": "SphereCollider", "fields": {"radius": 0.05}}]})");
        WriteAsset("Weapons/TestGun", R"({"name": "TestGun", "components": [
            {"type": "Drill", "fields": {"ResourcesName": "TestGun", "weaponType": "Drill",
               "MagazineCapacity": 100, "StartPos": [0.1, -0.2, 0.6], "BulletForce": 60,
               "Bullet": "Projectiles/TestShot", "FireRayPoint": ["Muzzle"],
               "ActualFireRayPoint": "Muzzle", "AimHitIgnoreLayerMask": -1, "animator": ".",
               "ShootAnimationName": "Shoot", "ReloadAnimationName": "Reload",
               "IdleAnimationName": "Idle"}},
            {"type": "AnimationController", "fields": {"Controller": "Animations/TestGun"}}],
            "children": [{"name": "Muzzle", "position": [0, 0, 0.3]}]})");
    }

    // Quitting is off because the test goes on after the level has ended, to watch it being built
    // again.
    GameplayAutoplay& StartBot() {
        GameplayAutoplay::Settings settings;
        settings.quitWhenDone = false;
        settings.printReports = false;
        GameplayAutoplay& bot = world->Subsystem<GameplayAutoplay>();
        bot.Start(settings);
        return bot;
    }
};

TEST_F(AutoplayBotTest, WithoutScreensItStartsPlayWinsThroughThePointerAndRebuilds) {
    GameplayAutoplay& bot = StartBot();
    ASSERT_TRUE(SetUpLevel());
    Step();
    EXPECT_TRUE(aim->Active) << "no menu: the controls go on once the level stands";
    ASSERT_NE(game->LiveWeapon(), nullptr);
    EXPECT_TRUE(game->LiveWeapon()->Active);

    bool pressed = false;
    // The limit of 3600 frames, a minute at sixty a second, keeps a bot that never finishes from
    // hanging the test. A loss ends the loop too, so the result is asserted after it.
    for (int i = 0; i < 60 * 60 && game->Result() == GameManager::LevelResult::None; ++i) {
        Step();
        // Gathered frame by frame, as the finger may already be up when the level ends.
        pressed = pressed || Input().Held();
    }
    ASSERT_EQ(game->Result(), GameManager::LevelResult::Won);
    EXPECT_TRUE(pressed);
    EXPECT_GT(bot.Presses(), 0);

    Step();  // the bot sees the result at the start of the next frame

    // LastReport is an optional that must hold a value before the lines below read through it.
    ASSERT_TRUE(bot.LastReport().has_value());
    EXPECT_TRUE(bot.LastReport()->won);
    EXPECT_EQ(bot.LastReport()->level, 1);
    EXPECT_EQ(bot.LastReport()->enemies, 4);
    EXPECT_GT(bot.LastReport()->shots, 0);
    EXPECT_EQ(bot.LevelsEnded(), 1);

    // The level is built again for the next round.
    for (int i = 0;
         i < 300 && !(game->LevelReady() && game->Result() == GameManager::LevelResult::None);
         ++i) {
        Step();
    }
    // The loop above may also end by running out of its 300 frames, so readiness is checked once
    // more.
    EXPECT_TRUE(game->LevelReady());
    EXPECT_EQ(game->CurrentHitEnemyCount, 0);
    EXPECT_FALSE(Input().Held()) << "the finger is lifted between levels";
}

TEST_F(AutoplayBotTest, ItsReportIsOneLineOfJsonInTheAgreedOrder) {
    GameplayAutoplay::LevelReport report;
    report.level = 3;
    report.won = false;
    report.gameTime = 12.3456;
    report.shots = 17;
    report.enemies = 4;
    report.coins = 12;
    // The whole string is compared, so the order of the keys counts as well. The time is rounded
    // to three decimals, 12.3456 to 12.346, and won = false is written as "lost".
    EXPECT_EQ(report.ToJson(),
              R"({"event":"level_end","level":3,"result":"lost","game_time":12.346,"shots":17,)"
              R"("enemies":4,"coins":12})");
}

}  // namespace
