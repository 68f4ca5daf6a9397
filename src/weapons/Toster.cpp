#include "weapons/Toster.h"

#include "platform/resources/ComponentRegistry.h"

STAGESTRIKE_REGISTER_COMPONENT(Toster)

void Toster::OnFirstRun() {
    GunSetUp();
}

void Toster::FrameTick() {
    CheckShooterAnimator();
    SetCrosshairAim();
}
