#pragma once

#include "platform/scene/EnabledList.h"
#include "platform/scene/World.h"

class Camera;
class DirectionalLight;
class MeshRenderer;
class ParticleEmitter;

// What a world has to draw: every component that draws joins its list when it is enabled and
// leaves when it is disabled, so a frame never searches the world for its work.
class RenderScene final : public WorldSubsystem {
public:
    explicit RenderScene(World&) {}

    // The world's lists when it has any, else null (nothing has been enabled there yet).
    static RenderScene* Of(const World& world) { return world.FindSubsystem<RenderScene>(); }

    EnabledList<MeshRenderer> meshRenderers;
    EnabledList<Camera> cameras;
    EnabledList<DirectionalLight> lights;
    EnabledList<ParticleEmitter> emitters;
};
