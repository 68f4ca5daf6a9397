#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/device/AppLifecycle.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/device/Haptics.h"
#include "platform/outside/OutsideServices.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"

// A fresh world set up as the application sets up its own, on files of the test's own: an
// in-memory settings store, a temporary data directory for the device identifier and the
// analytics file, and a hand-driven analytics clock.
class ManagerFixture : public WorldFixture {
protected:
    ManagerFixture() {
        world->Subsystem<SettingsStore>().Use(*store);
        world->Subsystem<DeviceIdentity>().SetDataDirectory(directory.Path());
        LocalServiceSettings settings;
        settings.dataDirectory = directory.Path();
        settings.analyticsClock = [this] { return clockMs; };
        world->Subsystem<OutsideServices>().Configure(settings);
    }
    ~ManagerFixture() override {
        world.reset();  // before the store it uses
    }

    // A fresh world on the same store, as the game's next launch finds it.
    void NewLaunch() {
        world.reset();
        world = std::make_unique<World>();
        world->Subsystem<SettingsStore>().Use(*store);
        world->Subsystem<DeviceIdentity>().SetDataDirectory(directory.Path());
    }

    // An object of its own carrying one component, as a manager template makes it.
    template <class T>
    T& Add(const std::string& name) {
        return Create(name).AddComponent<T>();
    }

    OutsideServices& Services() { return world->Subsystem<OutsideServices>(); }
    std::string AnalyticsPath() const { return directory.File("analytics.jsonl"); }

    TemporaryDirectory directory;
    std::unique_ptr<StoredSettings> store = StoredSettings::OpenInMemory();
    int64_t clockMs = 0;  // the analytics timers' clock, in milliseconds
};

// Points the resource loader at a folder of the test's own and puts it back afterwards.
class AssetFolder {
public:
    AssetFolder() : previous(ResourceLoader::Root()) {
        ResourceLoader::ClearCache();
        ResourceLoader::SetRoot(folder.Path());
    }
    ~AssetFolder() {
        ResourceLoader::ClearCache();
        ResourceLoader::SetRoot(previous);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    // Writes assets/<resourcePath><extension>, making folders as needed.
    void Write(const std::string& resourcePath, const std::string& extension,
               const std::string& content) const;
    // A silent 16-bit mono WAV of the given length.
    void WriteWav(const std::string& resourcePath, float seconds) const;
    const std::string& Path() const { return folder.Path(); }

private:
    TemporaryDirectory folder;
    std::string previous;
};

inline void AssetFolder::Write(const std::string& resourcePath, const std::string& extension,
                               const std::string& content) const {
    const std::filesystem::path file = folder.Path() + "/" + resourcePath + extension;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

inline void AssetFolder::WriteWav(const std::string& resourcePath, float seconds) const {
    constexpr uint32_t kRate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * kRate);
    const uint32_t dataBytes = samples * 2;
    std::string wav;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](uint16_t v) {
        wav += static_cast<char>(v & 0xff);
        wav += static_cast<char>(v >> 8);
    };
    wav += "RIFF";
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    wav.append(dataBytes, '\0');
    Write(resourcePath, ".wav", wav);
}
