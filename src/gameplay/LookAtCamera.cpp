#include "gameplay/LookAtCamera.h"

#include "platform/render/Camera.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Fields.h"

STAGESTRIKE_REGISTER_COMPONENT(LookAtCamera)

void LookAtCamera::Fields(FieldVisitor& v) {
    Field(v, "camera", camera);
}

void LookAtCamera::OnFirstRun() {
    camera = Camera::Main();
}

void LookAtCamera::FrameTick() {
    if (Camera* target = camera.Get()) {
        Object().LookAt(target->Object().Position());
    }
}
