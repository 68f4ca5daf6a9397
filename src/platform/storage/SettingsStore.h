#pragma once

#include <memory>

#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"

// The settings store a world's game reads and writes (SettingsStore::Of(world)). The application
// hands its world the store it opened on the data directory; a world that is given none keeps
// an in-memory store of its own, so what one game stored never shows in another.
class SettingsStore final : public WorldSubsystem {
public:
    explicit SettingsStore(World&) {}

    static StoredSettings& Of(World& world) { return world.Subsystem<SettingsStore>().Get(); }

    StoredSettings& Get();
    // The world uses this store from now on; it must outlive the world.
    void Use(StoredSettings& store) { used = &store; }

private:
    StoredSettings* used = nullptr;
    std::unique_ptr<StoredSettings> own;
};
