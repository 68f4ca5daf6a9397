/*
 * Fills the magazine once, then each frame tries a shot and aims the crosshair.
 */
#include "weapons/CameraWeapon.h"

void CameraWeapon::OnFirstRun() {
    GunSetUp();
}

void CameraWeapon::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
