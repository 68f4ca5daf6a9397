#include "weapons/Puncher.h"

#include "platform/resources/ComponentRegistry.h"

STAGESTRIKE_REGISTER_COMPONENT(Puncher)

void Puncher::OnFirstRun() {
    GunSetUp();
}

void Puncher::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
