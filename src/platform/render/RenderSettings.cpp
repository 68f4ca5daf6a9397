/*
 * Reads and writes the fog and sky values of whichever world is current, looked up afresh on each
 * call, so without a world a setter drops its value and a getter returns a zero colour or null.
 */
#include "platform/render/RenderSettings.h"

RenderSettings* RenderSettings::Current() {
    World* world = World::Current();
    return world != nullptr ? &world->Subsystem<RenderSettings>() : nullptr;
}

void RenderSettings::SetFogColor(const glm::vec4& color) {
    if (RenderSettings* settings = Current()) {
        settings->fogColor = color;
    }
}

glm::vec4 RenderSettings::FogColor() {
    RenderSettings* settings = Current();
    return settings != nullptr ? settings->fogColor : glm::vec4(0.0f);
}

void RenderSettings::SetFog(bool enabled, float start, float end) {
    if (RenderSettings* settings = Current()) {
        settings->fogEnabled = enabled;
        settings->fogStart = start;
        // An end below the start is moved just past it: 20 and 5 store about 20.01.
        settings->fogEnd = std::max(end, start + 0.01f);
    }
}

void RenderSettings::SetSkyMaterial(std::shared_ptr<Material> material) {
    if (RenderSettings* settings = Current()) {
        settings->skyMaterial = std::move(material);
    }
}

Material* RenderSettings::SkyMaterial() {
    RenderSettings* settings = Current();
    return settings != nullptr ? settings->skyMaterial.get() : nullptr;
}
