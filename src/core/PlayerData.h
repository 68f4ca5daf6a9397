#pragma once

#include <string>

#include "platform/resources/Fields.h"

// The player's record, kept in the settings store as one line of JSON. Only DeviceID and
// AvatarIndex are ever filled in by the game; the rest is carried over as stored.
struct PlayerData {
    std::string ID;
    std::string name;
    bool VIP = false;
    std::string DeviceID;  // the device's anonymous identifier, or "unknown"
    bool LoginActive = false;
    std::string AvatarIndex;

    void Fields(FieldVisitor& v) {
        STAGESTRIKE_FIELD(v, ID);
        STAGESTRIKE_FIELD(v, name);
        STAGESTRIKE_FIELD(v, VIP);
        STAGESTRIKE_FIELD(v, DeviceID);
        STAGESTRIKE_FIELD(v, LoginActive);
        STAGESTRIKE_FIELD(v, AvatarIndex);
    }
};
