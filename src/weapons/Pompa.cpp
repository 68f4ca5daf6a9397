#include "weapons/Pompa.h"

#include "platform/resources/ComponentRegistry.h"

STAGESTRIKE_REGISTER_COMPONENT(Pompa)

void Pompa::OnFirstRun() {
    GunSetUp();
}

void Pompa::FrameTick() {
    Shoot();
    SetCrosshairAim();
}
