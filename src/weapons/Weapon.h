#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "gameplay/WeaponType.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"

class AnimationController;
class UIGameplay;

// The common part of every weapon: the magazine, the per-frame decision whether a shot may leave,
// one projectile from each muzzle point, the model's animation (the shoot animation sets the rate
// of fire), reloading, and the HUD's crosshair. The weapon classes differ only in which firing
// step they run each frame.
class Weapon : public Component {
public:
    std::string ResourcesName;  // template name under the weapons folder
    WeaponType weaponType = WeaponType::None;
    std::vector<ObjectRef<SceneObject>> FireRayPoint;  // muzzles, one projectile each per shot
    ObjectRef<SceneObject> ActualFireRayPoint;         // its forward ray places the crosshair
    bool IsCombo = false;                              // every shot refills the magazine
    AssetRef<Template> Bullet;                         // the projectile template
    float FireAnimationSpeed = 1.0f;                   // written to "Speed" on every shot
    float BulletForce = 100.0f;                        // impulse per projectile, newton seconds
    int32_t MagazineCapacity = 0;
    int32_t BulletCount = 0;
    Ray FireDirection;
    RaycastHit Hit;
    int32_t AimHitIgnoreLayerMask = 0;  // the layers the crosshair ray may hit
    ObjectRef<AnimationController> animator;
    std::string ShootAnimationName;
    std::string ReloadAnimationName;
    std::string IdleAnimationName;
    bool Reloading = false;
    bool Active = false;  // firing allowed; switched together with the aim
    ObjectRef<Camera> MainCamera;
    glm::vec3 StartPos{0.0f};          // local position under the aim pivot
    ObjectRef<UIGameplay> uIGameplay;  // the HUD registers itself here

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    virtual void GunSetUp();
    virtual void Shoot();
    virtual void ShootToster();
    virtual void CheckShooterAnimator();

    void SetCrosshairAim();
    void Reload();
    void SetAnimatorTriggerReload();
    void SetAnimatorTriggerShoot();

    // All the conditions of a shot this frame: pointer held, a round left, not reloading, the
    // animation idle, firing allowed and the character standing.
    bool CanFire() const;

    // Shots fired since the weapon was made (each shot counts once, whatever its muzzles).
    int ShotsFired() const { return shotsFired; }

    // The catalogue entry a weapon template describes: its root's weapon component with the
    // template's values, detached from any scene. Null (and an error line) when the root has no
    // weapon component.
    static std::unique_ptr<Weapon> Describe(const Template& weaponTemplate);

protected:
    // Steps 1.1 to 1.4 of a shot: the projectiles, the magazine, the HUD and the vibration.
    void ReleaseShot();
    void ReloadWhenEmpty();

private:
    int shotsFired = 0;
};
