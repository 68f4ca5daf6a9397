/*
 * Turns an explosion into a brief offset and turn on the camera's draw values. Explosion sets the
 * strength from the distance and restarts the clock; LateFrameTick advances the clock and writes
 * the fading waves. Both go through Strength, so a new blast is measured against what is left of
 * the old one.
 */
#include "gameplay/CameraShake.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/Camera.h"
#include "platform/resources/Fields.h"
#include "platform/scene/GameTime.h"

namespace {

// Three waves of unrelated frequencies per axis read as a rattle rather than a wobble.
float Wave(float t, float phase) {
    // The weights 1, 0.6 and 0.3 add up to 1.9, so the result stays within -1 and 1.
    return (std::sin(t * 71.0f + phase) + 0.6f * std::sin(t * 113.0f + 2.1f * phase) +
            0.3f * std::sin(t * 167.0f + 3.7f * phase)) /
           1.9f;
}

}  // namespace

void CameraShake::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, MaxOffset);
    STAGESTRIKE_FIELD(v, MaxTurn);
    STAGESTRIKE_FIELD(v, Duration);
    STAGESTRIKE_FIELD(v, ReachDistance);
}

void CameraShake::AtExplosion(const glm::vec3& worldPoint) {
    if (Camera* camera = Camera::Main()) {
        if (CameraShake* shake = camera->Object().GetComponent<CameraShake>();
            shake != nullptr && shake->IsActiveAndEnabled()) {
            shake->Explosion(worldPoint);
        }
    }
}

void CameraShake::Explosion(const glm::vec3& worldPoint) {
    if (ReachDistance <= 0.0f) {
        return;
    }
    const float distance = glm::distance(Object().Position(), worldPoint);
    // At 10 units of a reach of 40, nearness is 0.75 and the squared strength about 0.56; from 40
    // on it is 0 and starts nothing.
    const float nearness = std::clamp(1.0f - distance / ReachDistance, 0.0f, 1.0f);
    // A second blast during a shake restarts it at the stronger of the two.
    const float added = nearness * nearness;
    if (added > Strength()) {
        strength = added;
        elapsed = 0.0f;
    }
}

float CameraShake::Strength() const {
    if (Duration <= 0.0f || elapsed >= Duration) {
        return 0.0f;
    }
    // Squared, so halfway through a quarter of the strength is left.
    const float left = 1.0f - elapsed / Duration;
    return strength * left * left;
}

void CameraShake::LateFrameTick() {
    Camera* camera = Object().GetComponent<Camera>();
    if (camera == nullptr) {
        return;
    }
    elapsed += Time::UnscaledDeltaTime();
    const float now = Strength();
    if (now <= 0.0f) {
        strength = 0.0f;
        // Without these zeros the last offset would stay on the camera.
        camera->drawOffset = glm::vec3(0.0f);
        camera->drawTurn = glm::vec3(0.0f);
        return;
    }
    const float t = elapsed;
    camera->drawOffset = glm::vec3(Wave(t, 0.0f), Wave(t, 1.3f), 0.0f) * (MaxOffset * now);
    camera->drawTurn =
        glm::vec3(Wave(t, 2.9f), Wave(t, 4.1f), 0.5f * Wave(t, 5.3f)) * (MaxTurn * now);
}

// A disabled component gets no further tick to settle the view, so it is cleared here.
void CameraShake::OnDisabled() {
    strength = 0.0f;
    if (Camera* camera = Object().GetComponent<Camera>()) {
        camera->drawOffset = glm::vec3(0.0f);
        camera->drawTurn = glm::vec3(0.0f);
    }
}
