/*
 * Each frame this may start the shoot animation, but releases no projectile itself.
 */
#include "weapons/Toster.h"

void Toster::OnFirstRun() {
    GunSetUp();
}

void Toster::FrameTick() {
    CheckShooterAnimator();
    SetCrosshairAim();
}
