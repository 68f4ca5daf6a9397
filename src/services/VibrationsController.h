#pragma once

#include <cstdint>
#include <string>

#include "platform/resources/Fields.h"
#include "platform/scene/Component.h"

// The front of the haptics backend: keeps the player's vibration switch (stored as the state's
// name) and offers one operation per kind of haptic feedback.
class VibrationsController : public Component {
public:
    STAGESTRIKE_COMPONENT(VibrationsController)

    enum class VibrateStates : int32_t { Active = 0, Deactive = 1 };

    static ObjectRef<VibrationsController> Instance;

    std::string VibrateActive = "VibrateActive";  // the stored key of the switch
    VibrateStates CurrentVibrateStates = VibrateStates::Active;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    // Stores the state and applies it to the haptics backend.
    void SetVibrateSettings(VibrateStates vibrateStates);
    // Reads the stored state into CurrentVibrateStates, without applying it.
    VibrateStates GetVibrateSettings();
    void SetVibrateActive(VibrateStates vibrateStates);

    void SetVibration_Selection();
    void SetVibration_Success();
    void SetVibration_Warning();
    void SetVibration_Failure();
    void SetVibration_Rigid();
    void SetVibration_Soft();
    void SetVibration_Light();
    void SetVibration_Medium();
    void SetVibration_Heavy();

protected:
    void OnCreated() override;
};

STAGESTRIKE_ENUM_NAMES(VibrationsController::VibrateStates, "Active", "Deactive");
