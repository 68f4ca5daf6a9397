#pragma once

#include <cstdint>

#include "platform/resources/Fields.h"

// The weapon a level is played with, and the kind of a weapon template (GameManager::WeaponType).
// A header of its own so that the weapons need not include the game manager for it.
enum class WeaponType : int32_t {
    None = 0,
    Drill = 1,
    Toster = 2,
    SiliconeGun = 3,
    Puncher = 4,
    Pompa = 5,
    CameraGun = 6,
};

STAGESTRIKE_ENUM_NAMES(WeaponType, "None", "Drill", "Toster", "SiliconeGun", "Puncher", "Pompa",
                       "CameraGun");
