#include "weapons/Drill.h"

#include "platform/resources/ComponentRegistry.h"

STAGESTRIKE_REGISTER_COMPONENT(Drill)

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
