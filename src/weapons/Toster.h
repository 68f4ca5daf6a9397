#pragma once

#include "weapons/Weapon.h"

// A toaster: the pointer starts its shoot animation, and the projectiles leave when the
// animation says so (its ShootToster event), not when the animation starts.
class Toster : public Weapon {
public:
    STAGESTRIKE_COMPONENT(Toster)

    void FrameTick() override;

protected:
    void OnFirstRun() override;
};
