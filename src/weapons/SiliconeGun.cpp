/*
 * Fills the magazine once, then each frame tries a shot and aims the crosshair.
 */
#include "weapons/SiliconeGun.h"

void SiliconeGun::OnFirstRun() {
    GunSetUp();
}

void SiliconeGun::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
