/*
 * Fills the magazine once, then each frame tries a shot and aims the crosshair.
 */
#include "weapons/Puncher.h"

void Puncher::OnFirstRun() {
    GunSetUp();
}

void Puncher::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
