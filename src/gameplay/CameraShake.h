#pragma once

#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

class Camera;

// Shakes the drawn view of the camera on its object for a moment after an explosion, stronger
// the nearer it was. Only the picture moves: the camera's transform, its rays and the aim never
// see the shake, so a run plays the same with it or without it. The motion is a fixed sum of
// waves over real time (not the game's random numbers), so it draws the same on every replay.
class CameraShake : public Component {
public:
    STAGESTRIKE_COMPONENT(CameraShake)

    float MaxOffset = 0.12f;      // world units, for an explosion at the camera
    float MaxTurn = 1.2f;         // degrees, likewise
    float Duration = 0.45f;       // real seconds for a shake to die away
    float ReachDistance = 40.0f;  // world units; explosions farther off do not shake

    void Fields(FieldVisitor& v) override;
    void LateFrameTick() override;

    // An explosion at a world point: the main camera's shake, if it has one, starts or grows.
    static void AtExplosion(const glm::vec3& worldPoint);
    void Explosion(const glm::vec3& worldPoint);
    // The strength left now, 1 for a full shake, 0 when still.
    float Strength() const;

protected:
    void OnDisabled() override;

private:
    float strength = 0.0f;  // of the current shake at its start
    float elapsed = 0.0f;   // real seconds since it started
};
