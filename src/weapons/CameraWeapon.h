#pragma once

#include "weapons/Weapon.h"

// A camera whose flash fires while the pointer is held.
class CameraWeapon : public Weapon {
public:
    STAGESTRIKE_COMPONENT(CameraWeapon)

    void FrameTick() override;

protected:
    void OnFirstRun() override;
};
