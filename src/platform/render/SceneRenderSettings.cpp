/*
 * Copies a scene's fog and sky into the world's shared RenderSettings when the component is
 * enabled; the fields are the source of that copy, not a live link.
 */
#include "platform/render/SceneRenderSettings.h"

#include "platform/base/Log.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

void SceneRenderSettings::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, fogEnabled);
    STAGESTRIKE_FIELD(visitor, fogColor);
    STAGESTRIKE_FIELD(visitor, fogStart);
    STAGESTRIKE_FIELD(visitor, fogEnd);
    STAGESTRIKE_FIELD(visitor, skyMaterial);
}

void SceneRenderSettings::OnEnabled() {
    RenderSettings& settings = GetWorld().Subsystem<RenderSettings>();
    settings.fogEnabled = fogEnabled;
    settings.fogColor = fogColor;
    settings.fogStart = fogStart;
    // Keeps the end at least 0.01 past the start so that the fog's range stays positive: start 20
    // with end 5 gives 20.01.
    settings.fogEnd = std::max(fogEnd, fogStart + 0.01f);
    if (skyMaterial.IsSet()) {
        Material* sky = skyMaterial.Get();
        if (sky != nullptr && sky->kind != Material::Kind::Sky) {
            Log::Error(Object().Name() + ": sky material '" + skyMaterial.path +
                       "' is not of kind Sky; the sky stays as it was");
        } else if (sky != nullptr) {
            settings.skyMaterial = skyMaterial.loaded;
        }
    }
}
