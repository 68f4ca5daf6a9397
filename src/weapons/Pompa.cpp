/*
 * Fills the magazine once, then each frame tries a shot and aims the crosshair.
 */
#include "weapons/Pompa.h"

void Pompa::OnFirstRun() {
    GunSetUp();
}

void Pompa::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
