#pragma once

#include "weapons/Weapon.h"

// A drill that fires bolts while the pointer is held, at the pace of its shoot animation.
class Drill : public Weapon {
public:
    STAGESTRIKE_COMPONENT(Drill)

    void FrameTick() override;
    void Shoot() override;

protected:
    void OnFirstRun() override;
};
