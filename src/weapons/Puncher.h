#pragma once

#include "weapons/Weapon.h"

// A spring-loaded puncher that fires while the pointer is held.
class Puncher : public Weapon {
public:
    STAGESTRIKE_COMPONENT(Puncher)

    void FrameTick() override;

protected:
    void OnFirstRun() override;
};
