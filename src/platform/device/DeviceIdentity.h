#pragma once

#include <string>

#include "platform/scene/World.h"

// The device's identifier as a world's game knows it (world.Subsystem<DeviceIdentity>()): a
// random identifier made on first use and kept in <data directory>/device-id, so it stays the
// same across runs. Anonymous by construction: no hardware serial or account goes into it.
// Each world keeps it in the data directory of its own game; one that is given none uses the
// user's default data directory.
class DeviceIdentity final : public WorldSubsystem {
public:
    explicit DeviceIdentity(World&) {}

    void SetDataDirectory(const std::string& directory);
    // "unknown" when the directory cannot be written.
    std::string UniqueIdentifier();
    // Takes on an identifier made elsewhere (a replay runs as the recorded device); false,
    // changing nothing, when it is not one.
    bool AdoptIdentifier(const std::string& identifier);

    // The same for a data directory before any world runs on it (the application's start-up).
    static std::string UniqueIdentifierIn(const std::string& directory);
    static bool AdoptIdentifierIn(const std::string& directory, const std::string& identifier);

private:
    std::string dataDirectory;  // empty: the user's default data directory
    std::string identifier;     // read or made on first use
};
