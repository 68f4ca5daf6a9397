#pragma once

#include <glm/vec4.hpp>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

// A scene's fog and sky, as template data: applied to the world's RenderSettings when enabled.
class SceneRenderSettings : public Component {
public:
    STAGESTRIKE_COMPONENT(SceneRenderSettings)

    bool fogEnabled = true;
    glm::vec4 fogColor{0.7f, 0.78f, 0.85f, 1.0f};
    float fogStart = 20.0f;  // world units
    float fogEnd = 120.0f;   // world units
    AssetRef<Material> skyMaterial;

    void Fields(FieldVisitor& visitor) override;

protected:
    void OnEnabled() override;
};
