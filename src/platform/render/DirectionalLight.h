#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

// The sun: light travelling along its object's forward, with a hemisphere ambient (sky colour
// from above, ground colour from below) and a shadow map. The first enabled one lights the scene.
class DirectionalLight : public Component {
public:
    STAGESTRIKE_COMPONENT(DirectionalLight)

    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    glm::vec4 ambientSky{0.55f, 0.62f, 0.75f, 1.0f};
    glm::vec4 ambientGround{0.3f, 0.27f, 0.24f, 1.0f};
    float ambientIntensity = 0.6f;
    bool castShadows = true;
    float shadowDistance = 40.0f;  // world units in front of the camera that get shadows
    float shadowStrength = 0.8f;   // 0 no darkening to 1 no direct light in shadow

    void Fields(FieldVisitor& visitor) override;

    static DirectionalLight* Main();
    // The direction the light travels, unit length.
    glm::vec3 Direction() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};
