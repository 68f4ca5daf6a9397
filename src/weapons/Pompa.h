#pragma once

#include "weapons/Weapon.h"

// A pump gun: several muzzles, one shotgun projectile from each, one round per shot.
class Pompa : public Weapon {
public:
    STAGESTRIKE_COMPONENT(Pompa)

    void FrameTick() override;

protected:
    void OnFirstRun() override;
};
