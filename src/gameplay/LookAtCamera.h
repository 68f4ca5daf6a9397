#pragma once

#include "platform/scene/Component.h"

class Camera;

// Turns a prop to face the main camera every frame (a sign, a cut-out), keeping world up.
class LookAtCamera : public Component {
public:
    STAGESTRIKE_COMPONENT(LookAtCamera)

    ObjectRef<Camera> camera;  // taken from the main camera when first run

    void Fields(FieldVisitor& v) override;
    void FrameTick() override;

protected:
    void OnFirstRun() override;
};
