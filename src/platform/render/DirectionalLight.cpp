#include "platform/render/DirectionalLight.h"

#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

void DirectionalLight::Fields(FieldVisitor& visitor) {
    Field(visitor, "color", color);
    Field(visitor, "intensity", intensity);
    Field(visitor, "ambientSky", ambientSky);
    Field(visitor, "ambientGround", ambientGround);
    Field(visitor, "ambientIntensity", ambientIntensity);
    Field(visitor, "castShadows", castShadows);
    Field(visitor, "shadowDistance", shadowDistance);
    Field(visitor, "shadowStrength", shadowStrength);
}

DirectionalLight* DirectionalLight::Main() {
    World* world = World::Current();
    return world != nullptr ? world->FindComponent<DirectionalLight>() : nullptr;
}

glm::vec3 DirectionalLight::Direction() const {
    return Object().Forward();
}
