#pragma once

#include <cstdint>
#include <string>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

class StoredSettings;

// Fits the rendering quality level and the render resolution to the device when asked to
// (QualityChange, for interface controls and scene data). The stored quality level itself is
// applied from the first frame on, and again whenever the stored value changes; the
// resolution stays at the platform's default until QualityChange runs.
class AutoQualityDetect : public Component {
public:
    STAGESTRIKE_COMPONENT(AutoQualityDetect)

    // What the choice depends on, read from the device by QualityChange().
    struct DeviceFacts {
        int displayWidth = 0;    // pixels
        int systemMemoryMB = 0;  // megabytes
    };

    static ObjectRef<AutoQualityDetect> Instance;

    bool veryLowDeviceActive = false;
    int32_t veryLowDeviceWidthMinLimit = 1920;  // pixels; at or below may count as very weak
    int32_t veryLowDeviceRAMMinLimit = 4500;    // megabytes; at or below may count as very weak

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void QualityChange();
    // The same with the device's facts given.
    void QualityChange(const DeviceFacts& device);
    // Sets the rendering quality level to the stored one.
    void ApplyStoredLevel();

    void FrameTick() override;

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    int32_t appliedStoredLevel = -1;
    // The store, its commit count and the key when the stored level was last looked at.
    const StoredSettings* checkedStore = nullptr;
    int checkedCommits = -1;
    std::string checkedKey;
};
