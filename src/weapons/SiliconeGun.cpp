#include "weapons/SiliconeGun.h"

#include "platform/resources/ComponentRegistry.h"

STAGESTRIKE_REGISTER_COMPONENT(SiliconeGun)

void SiliconeGun::OnFirstRun() {
    GunSetUp();
}

void SiliconeGun::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
