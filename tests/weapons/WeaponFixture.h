/*
 * Prepares weapon tests by writing small animation and projectile assets, mounting a weapon under
 * the aim pivot and injecting presses. SetUp writes the assets first, because Mount names them by
 * path. From then on the controller's Shoot and Reload flags move it between its states, and
 * events inside the clips name the weapon operations to run at set times. Tests call Mount, then
 * Press, then Step or Advance, and read the weapon's counters.
 */
#pragma once

#include <string>
#include <vector>

#include "gameplay/GameplayFixture.h"
#include "platform/physics/SphereCollider.h"
#include "weapons/Bullet.h"
#include "weapons/Weapon.h"

// A level's fixed objects plus a weapon model whose shoot clip lasts kShootClip seconds and
// whose reload clip kReloadClip seconds, with the events of the weapon contract, and a plain
// projectile template.
class WeaponFixture : public GameplayFixture {
protected:
    // Both constants repeat the "length" values written in SetUp; change them together or the
    // tests' waits no longer fit the clips.
    static constexpr float kShootClip = 0.1f;
    static constexpr float kReloadClip = 0.5f;

    void SetUp() override {
        GameplayFixture::SetUp();
        WriteAsset("Animations/WeaponShoot", R"({"length": 0.1, "events": [
            {"time": 0.1, "operation": "SetAnimatorTriggerShoot"}]})");
        // The extra event halfway, at 0.05 s, separates the start of the animation from the
        // launch.
        WriteAsset("Animations/TosterShoot", R"({"length": 0.1, "events": [
            {"time": 0.05, "operation": "ShootToster"},
            {"time": 0.1, "operation": "SetAnimatorTriggerShoot"}]})");
        WriteAsset("Animations/WeaponReload", R"({"length": 0.5, "events": [
            {"time": 0.45, "operation": "SetAnimatorTriggerReload"}]})");
        // The kind goes into the controller's path and its shoot clip, so "Toster" plays
        // Animations/TosterShoot. Both kinds share one reload clip. When Shoot is false and Reload
        // is true, both exits from the Shoot state hold; the one to Reload is listed first.
        for (const char* kind : {"Weapon", "Toster"}) {
            WriteAsset(std::string("Animations/") + kind, std::string(R"({
                "parameters": [{"name": "Speed", "type": "float", "default": 1},
                               {"name": "Shoot", "type": "bool"}, {"name": "Reload", "type": "bool"}],
                "states": [{"name": "Idle"},
                           {"name": "Shoot", "clip": "Animations/)") +
                                                              kind + R"(Shoot",
                            "speedParameter": "Speed"},
                           {"name": "Reload", "clip": "Animations/WeaponReload"}],
                "transitions": [
                    {"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "Shoot", "is": "true"}]},
                    {"from": "Idle", "to": "Reload", "conditions": [{"parameter": "Reload", "is": "true"}]},
                    {"from": "Shoot", "to": "Reload", "conditions": [
                        {"parameter": "Shoot", "is": "false"}, {"parameter": "Reload", "is": "true"}]},
                    {"from": "Shoot", "to": "Idle", "conditions": [{"parameter": "Shoot", "is": "false"}]},
                    {"from": "Reload", "to": "Idle", "conditions": [{"parameter": "Reload", "is": "false"}]}
                ]})");
        }
        // Mass 1 makes an impulse equal to the speed it gives, and without gravity the flight is
        // straight. Continuous detection matters because so small a sphere can cross more than its
        // own width in one step.
        WriteAsset("Projectiles/Plain", R"({"name": "Plain", "components": [
            {"type": "Bullet", "fields": {"bulletType": "Normal"}},
            {"type": "RigidBody", "fields": {"mass": 1, "useGravity": false,
                                             "collisionDetectionMode": "Continuous"}},
            {"type": "SphereCollider", "fields": {"radius": 0.05}}]})");
        character->Object().SetPosition({0, 0, 0});
        Step();
    }

    // A weapon of class W under the aim pivot with the given number of muzzles, set up as its
    // template would be.
    template <class W>
    W& Mount(int muzzles = 1, int magazine = 5, const char* controller = "Animations/Weapon") {
        SceneObject& object = Create("Weapon", firePoint);
        object.SetLocalPosition({0.3f, -0.3f, 0.8f});
        object.AddComponent<AnimationController>().SetController(controller);
        W& weapon = object.AddComponent<W>();
        for (int i = 0; i < muzzles; ++i) {
            SceneObject& muzzle = Create("Muzzle" + std::to_string(i), &object);
            // Spreads the muzzles evenly around the middle, 0.3 apart: one sits at 0, two at -0.15
            // and 0.15, three at -0.3, 0 and 0.3.
            muzzle.SetLocalPosition({0.3f * (i - (muzzles - 1) / 2.0f), 0.0f, 0.3f});
            weapon.FireRayPoint.push_back(&muzzle);
        }
        // Needs at least one muzzle, since front() on an empty list is undefined.
        weapon.ActualFireRayPoint = weapon.FireRayPoint.front();
        weapon.Bullet = AssetRef<Template>("Projectiles/Plain");
        // BulletCount is not set here; the weapon fills it from this capacity.
        weapon.MagazineCapacity = magazine;
        weapon.BulletForce = 40.0f;
        weapon.animator = object.GetComponent<AnimationController>();
        weapon.ShootAnimationName = "Shoot";
        weapon.ReloadAnimationName = "Reload";
        weapon.IdleAnimationName = "Idle";
        game->CurrentWeeaponObject = &object;
        Step();
        // Switched on after the step, so a test that wants the weapon off must clear Active after
        // Mount returns.
        weapon.Active = true;
        return weapon;
    }

    // Counts stuck projectiles as well as flying ones until they are removed from the world.
    int Projectiles() const { return static_cast<int>(world->FindComponents<Bullet>().size()); }

    // The press is held until Release, which uses the same point, so the pair makes a tap and not
    // a drag.
    void Press() { Input().InjectDown({540, 1200}); }
    void Release() { Input().InjectUp({540, 1200}); }
};
