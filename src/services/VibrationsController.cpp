/*
 * Passes vibration requests to the Haptics subsystem and keeps the on/off switch in the settings
 * store. SetVibrateSettings stores a state, remembers it and applies it, while GetVibrateSettings
 * just reads it back. To bring a stored switch into effect, a caller therefore has to hand the
 * result of GetVibrateSettings to SetVibrateActive. The feedback methods do not look at the switch
 * themselves; it reaches the subsystem through SetEnabled.
 */
#include "services/VibrationsController.h"

#include "core/ManagerInstance.h"
#include "platform/base/Log.h"
#include "platform/device/Haptics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"

ObjectRef<VibrationsController> VibrationsController::Instance;

namespace {

// These two words are the stored format. GetVibrateSettings compares against the same literals, so
// changing one here alone would turn saved switches into logged errors.
const char* StateName(VibrationsController::VibrateStates state) {
    return state == VibrationsController::VibrateStates::Active ? "Active" : "Deactive";
}

}  // namespace

void VibrationsController::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, VibrateActive);
    STAGESTRIKE_FIELD(v, CurrentVibrateStates);
}

void VibrationsController::Operations(OperationList& ops) {
    // The lambdas capture this, so the operations may run only while the controller is alive.
    ops.Add("SetVibration_Selection", [this] { SetVibration_Selection(); });
    ops.Add("SetVibration_Success", [this] { SetVibration_Success(); });
    ops.Add("SetVibration_Warning", [this] { SetVibration_Warning(); });
    ops.Add("SetVibration_Failure", [this] { SetVibration_Failure(); });
    ops.Add("SetVibration_Rigid", [this] { SetVibration_Rigid(); });
    ops.Add("SetVibration_Soft", [this] { SetVibration_Soft(); });
    ops.Add("SetVibration_Light", [this] { SetVibration_Light(); });
    ops.Add("SetVibration_Medium", [this] { SetVibration_Medium(); });
    ops.Add("SetVibration_Heavy", [this] { SetVibration_Heavy(); });
}

void VibrationsController::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void VibrationsController::SetVibrateSettings(VibrateStates vibrateStates) {
    SettingsStore::Of(GetWorld()).SetString(VibrateActive, StateName(vibrateStates));
    CurrentVibrateStates = vibrateStates;
    SetVibrateActive(vibrateStates);
}

VibrationsController::VibrateStates VibrationsController::GetVibrateSettings() {
    // An empty result leaves CurrentVibrateStates as it is without a message. Any other unknown
    // text, even "active" in lower case, is logged and likewise changes nothing.
    const std::string stored = SettingsStore::Of(GetWorld()).GetString(VibrateActive);
    if (stored == "Active") {
        CurrentVibrateStates = VibrateStates::Active;
    } else if (stored == "Deactive") {
        CurrentVibrateStates = VibrateStates::Deactive;
    } else if (!stored.empty()) {
        Log::Error("VibrationsController: the stored " + VibrateActive + " \"" + stored +
                   "\" is neither Active nor Deactive; keeping " + StateName(CurrentVibrateStates));
    }
    return CurrentVibrateStates;
}

// Changes the subsystem alone: neither the stored text nor CurrentVibrateStates follows, so
// GetVibrateSettings can afterwards report a different state.
void VibrationsController::SetVibrateActive(VibrateStates vibrateStates) {
    GetWorld().Subsystem<Haptics>().SetEnabled(vibrateStates == VibrateStates::Active);
}

void VibrationsController::SetVibration_Selection() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Selection);
}
void VibrationsController::SetVibration_Success() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Success);
}
void VibrationsController::SetVibration_Warning() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Warning);
}
void VibrationsController::SetVibration_Failure() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Failure);
}
void VibrationsController::SetVibration_Rigid() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Rigid);
}
void VibrationsController::SetVibration_Soft() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Soft);
}
void VibrationsController::SetVibration_Light() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Light);
}
void VibrationsController::SetVibration_Medium() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Medium);
}
void VibrationsController::SetVibration_Heavy() {
    GetWorld().Subsystem<Haptics>().Play(Haptics::Kind::Heavy);
}
