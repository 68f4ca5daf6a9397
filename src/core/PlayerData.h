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
        Field(v, "ID", ID);
        Field(v, "name", name);
        Field(v, "VIP", VIP);
        Field(v, "DeviceID", DeviceID);
        Field(v, "LoginActive", LoginActive);
        Field(v, "AvatarIndex", AvatarIndex);
    }
};
