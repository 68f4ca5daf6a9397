#pragma once

#include <memory>

#include <glm/vec4.hpp>

#include "platform/render/Material.h"
#include "platform/scene/World.h"

// Per-world look of the scene: distance fog and the sky. The game changes them per level.
class RenderSettings : public WorldSubsystem {
public:
    explicit RenderSettings(World&) {}

    bool fogEnabled = true;
    glm::vec4 fogColor{0.7f, 0.78f, 0.85f, 1.0f};
    float fogStart = 20.0f;                 // world units from the camera where fog begins
    float fogEnd = 120.0f;                  // world units where it hides everything
    std::shared_ptr<Material> skyMaterial;  // a Sky material; none clears to the camera colour

    // Shorthands for the current world's settings; they do nothing without a world.
    static RenderSettings* Current();
    static void SetFogColor(const glm::vec4& color);
    static glm::vec4 FogColor();
    static void SetFog(bool enabled, float start, float end);
    static void SetSkyMaterial(std::shared_ptr<Material> material);
    static Material* SkyMaterial();
};
