#include "weapons/CameraWeapon.h"

#include "platform/resources/ComponentRegistry.h"

STAGESTRIKE_REGISTER_COMPONENT(CameraWeapon)

void CameraWeapon::OnFirstRun() {
    GunSetUp();
}

void CameraWeapon::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
