/*
 * Makes an enabled light findable by the renderer and gives its direction. Enabling and disabling
 * add it to and remove it from the world's RenderScene list, and Main returns the first entry
 * there that is not being destroyed.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/render/RenderScene.h"
#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

void DirectionalLight::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, color);
    STAGESTRIKE_FIELD(visitor, intensity);
    STAGESTRIKE_FIELD(visitor, ambientSky);
    STAGESTRIKE_FIELD(visitor, ambientGround);
    STAGESTRIKE_FIELD(visitor, ambientIntensity);
    STAGESTRIKE_FIELD(visitor, castShadows);
    STAGESTRIKE_FIELD(visitor, shadowDistance);
    STAGESTRIKE_FIELD(visitor, shadowStrength);
}

void DirectionalLight::OnEnabled() {
    GetWorld().Subsystem<RenderScene>().lights.Add(*this);
}

void DirectionalLight::OnDisabled() {
    // With no render scene there is no list to leave.
    if (RenderScene* scene = RenderScene::Of(GetWorld())) {
        scene->lights.Remove(*this);
    }
}

DirectionalLight* DirectionalLight::Main() {
    const World* world = World::Current();
    const RenderScene* scene = world != nullptr ? RenderScene::Of(*world) : nullptr;
    // No current world and a world without a render scene both end here.
    if (scene == nullptr) {
        return nullptr;
    }
    for (DirectionalLight* light : scene->lights.Items()) {
        if (!light->IsBeingDestroyed()) {
            return light;
        }
    }
    return nullptr;
}

glm::vec3 DirectionalLight::Direction() const {
    // This points away from the sun; shading that needs the direction towards it must negate it.
    return Object().Forward();
}
