#include "services/AutoQualityDetect.h"

#include "core/AppValueController.h"
#include "core/ManagerInstance.h"
#include "platform/device/DeviceInfo.h"
#include "platform/render/Display.h"
#include "platform/render/Quality.h"
#include "platform/scene/GameTime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"

ObjectRef<AutoQualityDetect> AutoQualityDetect::Instance;

namespace {
const std::string kQualityKey = "QualityIndex";
}  // namespace

void AutoQualityDetect::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, veryLowDeviceActive);
    STAGESTRIKE_FIELD(v, veryLowDeviceWidthMinLimit);
    STAGESTRIKE_FIELD(v, veryLowDeviceRAMMinLimit);
}

void AutoQualityDetect::Operations(OperationList& ops) {
    ops.Add("QualityChange", [this] { QualityChange(); });
}

void AutoQualityDetect::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void AutoQualityDetect::OnFirstRun() {
    ApplyStoredLevel();
}

void AutoQualityDetect::FrameTick() {
    const AppValueController* values = AppValueController::Instance.Get();
    const std::string& qualityKey = values != nullptr ? values->QualityIndexText : kQualityKey;
    StoredSettings& store = SettingsStore::Of(GetWorld());
    // A read is a database query. The stored value can only have changed with a commit, or
    // while commits fail and the changes wait in memory.
    if (&store == checkedStore && store.CommitCount() == checkedCommits && !store.SavingPaused() &&
        qualityKey == checkedKey) {
        return;
    }
    checkedStore = &store;
    checkedCommits = store.CommitCount();
    checkedKey = qualityKey;
    if (store.GetInt(qualityKey) != appliedStoredLevel) {
        ApplyStoredLevel();
    }
}

void AutoQualityDetect::ApplyStoredLevel() {
    const AppValueController* values = AppValueController::Instance.Get();
    const std::string& qualityKey = values != nullptr ? values->QualityIndexText : kQualityKey;
    appliedStoredLevel = SettingsStore::Of(GetWorld()).GetInt(qualityKey);
    GetWorld().Subsystem<Quality>().SetLevel(appliedStoredLevel);
}

void AutoQualityDetect::QualityChange() {
    QualityChange({GetWorld().Subsystem<Display>().Width(), DeviceInfo::SystemMemoryMB()});
}

void AutoQualityDetect::QualityChange(const DeviceFacts& device) {
    AppValueController* values = AppValueController::Instance.Get();
    Display& display = GetWorld().Subsystem<Display>();
    ApplyStoredLevel();

    // The shape of the display as stored on the first run. Without a stored size (the key was
    // removed) the display's present shape stands in, rather than dividing by zero.
    float storedWidth = values != nullptr ? static_cast<float>(values->ScreenWidth) : 0.0f;
    float storedHeight = values != nullptr ? static_cast<float>(values->ScreenHeight) : 0.0f;
    if (storedWidth <= 0.0f || storedHeight <= 0.0f) {
        storedWidth = static_cast<float>(display.Width());
        storedHeight = static_cast<float>(display.Height());
    }
    const float ratio = storedHeight / storedWidth;
    auto apply = [&display, ratio](int width) {
        display.SetRenderResolution(width, static_cast<int>(ratio * static_cast<float>(width)),
                                    true);
    };

    int width = 1280;
    if (GetWorld().Subsystem<Quality>().LevelIndex() != 0 && device.displayWidth > 1920 &&
        device.systemMemoryMB > 3000) {
        width = 1920;
    }
    apply(width);

    if (device.displayWidth <= veryLowDeviceWidthMinLimit &&
        device.systemMemoryMB <= veryLowDeviceRAMMinLimit) {
        veryLowDeviceActive = true;
        if (device.displayWidth < 1000) {
            apply(960);
        } else if (device.displayWidth <= 1920) {
            apply(1280);
        }
    }
    // There is no development environment for the game to run inside, so the target is the
    // one of a device.
    Time::SetTargetFrameRate(60);
}
