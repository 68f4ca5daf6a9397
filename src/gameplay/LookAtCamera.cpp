/*
 * Looks up the main camera on first run, then turns its object towards that camera's position each
 * frame the reference resolves.
 */
#include "gameplay/LookAtCamera.h"

#include "platform/render/Camera.h"
#include "platform/resources/Fields.h"

void LookAtCamera::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, camera);
}

void LookAtCamera::OnFirstRun() {
    camera = Camera::Main();
}

void LookAtCamera::FrameTick() {
    if (Camera* target = camera.Get()) {
        Object().LookAt(target->Object().Position());
    }
}
