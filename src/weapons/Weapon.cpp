/*
 * Turns a held pointer into shots and keeps the magazine, the animation flags and the crosshair in
 * step. There are two firing paths: Shoot tests CanFire and releases the shot in the same call,
 * while CheckShooterAnimator just starts the animation and ShootToster releases the shot later.
 * Both paths share ReleaseShot and then ReloadWhenEmpty. Reload and the shoot steps raise animator
 * flags that the two SetAnimatorTrigger methods lower again. GunSetUp comes before any of this, as
 * it fills the magazine and finds the camera.
 */
#include "weapons/Weapon.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "gameplay/Character.h"
#include "platform/animation/AnimationController.h"
#include "platform/base/Log.h"
#include "platform/input/Pointer.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"
#include "services/SoundManager.h"
#include "services/VibrationsController.h"
#include "ui/UIGameplay.h"

namespace {

// Whether Physics::Raycast takes the ray, and so brings the poses up to date before it looks:
// an origin that is a number and a direction that is not zero.
bool RayIsCastable(const Ray& ray) {
    // A direction with a NaN or infinite component has a length that is not finite, so testing the
    // length covers all three components.
    const float length = glm::length(ray.direction);
    return std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) &&
           std::isfinite(ray.origin.z) && std::isfinite(length) && length >= 1e-6f;
}

SoundManager::SoundID ShotSound(WeaponType type) {
    using Type = WeaponType;
    using Sound = SoundManager::SoundID;
    switch (type) {
        case Type::Toster:
            return Sound::ShotToster;
        case Type::SiliconeGun:
            return Sound::ShotSiliconeGun;
        case Type::Puncher:
            return Sound::ShotPuncher;
        case Type::Pompa:
            return Sound::ShotPompa;
        case Type::CameraGun:
            return Sound::ShotCameraGun;
        case Type::Drill:
        // A weapon with no type shares the drill's sound, through the return after the switch.
        case Type::None:
            break;
    }
    return Sound::ShotDrill;
}

}  // namespace

void Weapon::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, ResourcesName);
    STAGESTRIKE_FIELD(v, weaponType);
    STAGESTRIKE_FIELD(v, FireRayPoint);
    STAGESTRIKE_FIELD(v, ActualFireRayPoint);
    STAGESTRIKE_FIELD(v, IsCombo);
    STAGESTRIKE_FIELD(v, Bullet);
    STAGESTRIKE_FIELD(v, FireAnimationSpeed);
    STAGESTRIKE_FIELD(v, BulletForce);
    STAGESTRIKE_FIELD(v, MagazineCapacity);
    STAGESTRIKE_FIELD(v, BulletCount);
    STAGESTRIKE_FIELD(v, AimHitIgnoreLayerMask);
    STAGESTRIKE_FIELD(v, animator);
    STAGESTRIKE_FIELD(v, ShootAnimationName);
    STAGESTRIKE_FIELD(v, ReloadAnimationName);
    STAGESTRIKE_FIELD(v, IdleAnimationName);
    STAGESTRIKE_FIELD(v, Reloading);
    STAGESTRIKE_FIELD(v, Active);
    STAGESTRIKE_FIELD(v, MainCamera);
    STAGESTRIKE_FIELD(v, StartPos);
    STAGESTRIKE_FIELD(v, uIGameplay);
}

void Weapon::Operations(OperationList& ops) {
    ops.Add("GunSetUp", [this] { GunSetUp(); });
    ops.Add("Shoot", [this] { Shoot(); });
    ops.Add("ShootToster", [this] { ShootToster(); });
    ops.Add("CheckShooterAnimator", [this] { CheckShooterAnimator(); });
    ops.Add("Reload", [this] { Reload(); });
    ops.Add("SetAnimatorTriggerReload", [this] { SetAnimatorTriggerReload(); });
    ops.Add("SetAnimatorTriggerShoot", [this] { SetAnimatorTriggerShoot(); });
}

void Weapon::GunSetUp() {
    // Overwrites whatever count the template's fields carried, so a weapon starts full.
    BulletCount = MagazineCapacity;
    MainCamera = Camera::Main();
}

// Requiring the idle state is what spaces the shots: a shot raises the shoot flag, and the next
// must wait until the controller is back in idle. A weapon without an animator cannot fire,
// whereas a missing Character merely drops the movement condition.
bool Weapon::CanFire() const {
    const Character* character = Character::Instance.Get();
    AnimationController* controller = animator.Get();
    return GetWorld().Subsystem<Pointer>().Held() && !UiSystem::PressIsOnUi(GetWorld()) &&
           BulletCount >= 1 && !Reloading && controller != nullptr &&
           controller->IsInState(IdleAnimationName) && Active &&
           (character == nullptr || !character->IsMoveable);
}

// Makes no check of its own, so callers decide beforehand whether a shot is due. A missing muzzle
// or template skips just the projectile; the sound, the count, the HUD and the vibration still
// follow. Three muzzles give three projectiles but take one round.
void Weapon::ReleaseShot() {
    Template* projectile = Bullet.Get();
    for (const ObjectRef<SceneObject>& muzzleRef : FireRayPoint) {
        SceneObject* muzzle = muzzleRef.Get();
        if (muzzle == nullptr || projectile == nullptr) {
            continue;
        }
        SceneObject* shot = projectile->Instantiate(GetWorld(), muzzle->Position(),
                                                    Euler::ToQuat(muzzle->EulerAngles()));
        if (shot == nullptr) {
            continue;
        }
        if (RigidBody* body = shot->GetComponent<RigidBody>()) {
            body->AddForce(shot->Forward() * BulletForce, ForceMode::Impulse);
        }
    }
    const SceneObject* origin = ActualFireRayPoint.Get();
    SoundManager::PlayAt(ShotSound(weaponType),
                         origin != nullptr ? origin->Position() : Object().Position());
    ++shotsFired;
    BulletCount -= 1;
    // The refill follows the decrement, so with a capacity of 8 the count goes 8, 7, 8 and the
    // weapon does not run empty. It also precedes the HUD update, which then shows the full
    // magazine.
    if (IsCombo) {
        BulletCount = MagazineCapacity;
    }
    if (uIGameplay) {
        uIGameplay->ShowUpdateAmmoInfoText();
    }
    if (VibrationsController* vibrations = VibrationsController::Instance.Get()) {
        vibrations->SetVibration_Light();
    }
}

void Weapon::ReloadWhenEmpty() {
    // Shoot gets here every frame, so without the Reloading test an empty weapon would start its
    // reload again each frame until it ended.
    if (BulletCount <= 0 && !Reloading) {
        Reload();
    }
}

void Weapon::Shoot() {
    if (CanFire()) {
        ReleaseShot();
        if (AnimationController* controller = animator.Get()) {
            controller->SetFloat("Speed", FireAnimationSpeed);
            controller->SetBool(ShootAnimationName, true);
        }
    }
    // Outside the condition, so an empty weapon begins to reload even when the pointer is not
    // held.
    ReloadWhenEmpty();
}

// Does not ask CanFire again: CheckShooterAnimator did so when it started the animation, and by
// now the controller has left the idle state that CanFire demands.
void Weapon::ShootToster() {
    ReleaseShot();
    if (AnimationController* controller = animator.Get()) {
        controller->SetFloat("Speed", FireAnimationSpeed);
    }
    ReloadWhenEmpty();
}

// Takes no round and releases nothing; the magazine changes when ShootToster runs.
void Weapon::CheckShooterAnimator() {
    if (!CanFire()) {
        return;
    }
    if (AnimationController* controller = animator.Get()) {
        controller->SetFloat("Speed", FireAnimationSpeed);
        controller->SetBool(ShootAnimationName, true);
    }
}

void Weapon::SetCrosshairAim() {
    SceneObject* origin = ActualFireRayPoint.Get();
    if (origin == nullptr) {
        return;
    }
    FireDirection = Ray{origin->Position(), origin->Forward()};
    if (!GetWorld().Seen()) {
        // Only the crosshair follows the ray, and nobody sees it. The poses the ray would have
        // brought up to date still are, so that the play is the same as on a screen.
        if (RayIsCastable(FireDirection)) {
            Physics::SyncWithScene();
        }
        return;
    }
    // On a miss the crosshair stays where it last was. The mask names the layers to hit, in spite
    // of its name.
    if (!Physics::Raycast(FireDirection, Hit, AimHitIgnoreLayerMask)) {
        return;
    }
    Camera* camera = MainCamera.Get();
    UIGameplay* hud = uIGameplay.Get();
    if (camera == nullptr || hud == nullptr) {
        return;
    }
    // The crosshair goes to the hit's screen point, at depth 0.
    const glm::vec3 screen = camera->WorldToScreenPoint(Hit.point);
    hud->PlaceCroshair(glm::vec2(screen.x, screen.y));
}

// Only begins the reload. The count stays as it is, and CanFire refuses, until
// SetAnimatorTriggerReload runs.
void Weapon::Reload() {
    Reloading = true;
    if (AnimationController* controller = animator.Get()) {
        controller->SetBool(ReloadAnimationName, true);
    }
}

// Ends the reload that Reload began. The magazine is set to capacity, not added to, so 2 left of 8
// becomes 8.
void Weapon::SetAnimatorTriggerReload() {
    BulletCount = MagazineCapacity;
    if (uIGameplay) {
        uIGameplay->ShowUpdateAmmoInfoText();
    }
    if (AnimationController* controller = animator.Get()) {
        controller->SetBool(ReloadAnimationName, false);
    }
    Reloading = false;
}

// Lowers the flag that Shoot or CheckShooterAnimator raised; neither of them lowers it.
void Weapon::SetAnimatorTriggerShoot() {
    if (AnimationController* controller = animator.Get()) {
        controller->SetBool(ShootAnimationName, false);
    }
}

std::unique_ptr<Weapon> Weapon::Describe(const Template& weaponTemplate) {
    // Object references lead into the template's tree, which a catalogue entry does not have;
    // only the plain values are read.
    if (std::unique_ptr<Weapon> weapon = weaponTemplate.DescribeRootComponent<Weapon>()) {
        return weapon;
    }
    Log::Error(weaponTemplate.Path() +
               ": the template's root has no weapon component (Drill, "
               "Toster, SiliconeGun, Puncher, Pompa or CameraWeapon)");
    return nullptr;
}
