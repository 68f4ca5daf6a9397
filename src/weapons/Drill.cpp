/*
 * Sets up the magazine once, then runs the base firing step and crosshair each frame.
 */
#include "weapons/Drill.h"

void Drill::OnFirstRun() {
    GunSetUp();
}

void Drill::FrameTick() {
    Shoot();
    SetCrosshairAim();
}

void Drill::Shoot() {
    Weapon::Shoot();
}
