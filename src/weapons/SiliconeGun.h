#pragma once

#include "weapons/Weapon.h"

// A sealant gun that fires blobs while the pointer is held.
class SiliconeGun : public Weapon {
public:
    STAGESTRIKE_COMPONENT(SiliconeGun)

    void FrameTick() override;

protected:
    void OnFirstRun() override;
};
