#pragma once

#include <array>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/FloorCover.h"
#include "platform/render/ScreenRect.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderSources.h"

class Camera;
class DirectionalLight;
class Material;
class Mesh;
class MeshRenderer;
class ParticleEmitter;
class RenderSettings;
class World;

// What every pass of one frame shares: the camera, the light, fog and the shadow map.
struct FrameContext {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProj{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 lightDirection{0.3f, -1.0f, 0.4f};  // the way the light travels
    glm::vec3 lightColor{1.0f};
    glm::vec3 ambientSky{0.5f};
    glm::vec3 ambientGround{0.3f};
    float shadowStrength = 0.0f;
    bool shadows = false;
    glm::mat4 lightViewProj{1.0f};
    unsigned shadowTexture = 0;
    int shadowMapSize = 1;
    // Where on screen a surface can lie in the shadow map's reach; elsewhere it is lit.
    ScreenRect shadowReach;
    // World boxes of what was drawn into the shadow map, a little wider than the shapes.
    std::vector<std::pair<glm::vec3, glm::vec3>> shadowCasterBounds;
    glm::ivec2 targetSize{1};  // pixels of the target the scene is drawn into
    bool fog = false;
    glm::vec3 fogColor{0.0f};
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    float time = 0.0f;  // seconds of game time, for moving water
    // A software rasteriser starts shading only when it is handed a batch of work: handed over
    // every few draws, its threads shade the first surfaces while the rest are submitted.
    bool submitInParts = false;
};

// Where the sky can show once the opaque surfaces are drawn: a rectangle of the target, of which
// the rows from `bareFrom` up hold no opaque surface at all.
struct FarPlaneArea {
    PixelRect open;
    int bareFrom = 0;
};

// A mesh with its transform and material, gathered once a frame.
struct DrawItem {
    Mesh* mesh;  // the detail that fits its size on screen
    Material* material;
    glm::mat4 model;
    bool receiveShadows;
    float viewDepth;      // along the camera's forward, for sorting
    glm::vec3 boundsMin;  // in world space
    glm::vec3 boundsMax;
};

// What throws a shadow: the shape, the radius of its curves that picks the stand-in the map
// draws, and its bounds in world space.
struct ShadowCaster {
    Mesh* mesh;         // the shape itself: the pass picks its stand-in by the map's texel size
    float roundRadius;  // Mesh::RoundRadius of it as placed
    glm::mat4 model;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    bool bothFaces;  // open, double-sided surfaces
};

// Depth of the scene as the light sees it, fitted to the stretch of view that gets shadows
// where it meets the casters.
class ShadowPass {
public:
    ~ShadowPass();
    bool Prepare();
    // Fills the context's light matrix and shadow texture; false when shadows are off.
    bool Render(const std::vector<ShadowCaster>& casters, const DirectionalLight& light,
                int mapSize, FrameContext& frame);
    // Render in two steps, so that surfaces which do not read the map can be drawn between
    // them: Fit fills the context as Render does, Draw then draws the casters into the map,
    // unless the map already holds them as they are (no caster, nor the light's fit, moved).
    bool Fit(const std::vector<ShadowCaster>& casters, const DirectionalLight& light, int mapSize,
             FrameContext& frame);
    void Draw(const FrameContext& frame);
    // After Fit: the map already holds what Draw would draw, which it then leaves out.
    bool MapIsCurrent() const { return mapCurrent; }
    int DrawCalls() const { return drawCalls; }
    int Triangles() const { return triangles; }

private:
    bool EnsureMap(int size);
    // Whether the map already holds what this frame would draw into it.
    bool Holds(const FrameContext& frame) const;
    Shader shader;
    struct Fitted {
        const ShadowCaster* caster;
        Mesh* proxy;  // the stand-in drawn for it at the map's texel size
    };
    std::vector<Fitted> fitted;  // the casters Fit found in reach, to draw
    // What the map was last drawn from (empty: nothing it holds is known): while the light's
    // matrix and every caster drawn (its stand-in, its placement, its faces) stay the same, the
    // map stays as it is.
    struct Drawn {
        uint64_t proxy;  // Mesh::Serial
        glm::mat4 model;
        bool bothFaces;
    };
    std::vector<Drawn> drawn;
    glm::mat4 drawnLightViewProj{0.0f};
    bool mapCurrent = false;
    unsigned framebuffer = 0;
    unsigned depthTexture = 0;
    int size = 0;
    int drawCalls = 0;
    int triangles = 0;
};

// Lit, unlit and water surfaces.
class SurfacePass {
public:
    // Which of the surfaces one call draws: all of them, or those that fill much of the
    // screen without reading the shadow map (before the map is drawn), or all the others.
    enum class Share { All, LargeWithoutShadows, AllButLargeWithoutShadows };
    bool Prepare();
    // Works out the draws of a list (batches, variants, pieces of the screen); blended items
    // keep their order, opaque ones may be regrouped. Submit then draws a share of them, so
    // a frame drawn in two shares plans its list once.
    void Plan(const std::vector<DrawItem>& items, const FrameContext& frame, bool blended);
    void Submit(const FrameContext& frame, Share which);
    void Render(const std::vector<DrawItem>& items, const FrameContext& frame, bool blended) {
        Plan(items, frame, blended);
        Submit(frame, Share::All);
    }
    int DrawCalls() const { return drawCalls; }
    int Triangles() const { return triangles; }
    // Whether the opaque list planned last, drawn by a software rasteriser, is faster with its
    // large surfaces without shadows drawn before the shadow map (Share::LargeWithoutShadows
    // first) than with all of it after.
    bool FloorsPayFirst() const;
    // Where the far plane can still show after the opaque list planned last for this frame:
    // rows that floors fill from edge to edge are left out.
    FarPlaneArea FarPlaneOpen(const FrameContext& frame) const;

private:
    struct BatchKey {
        Mesh* mesh;
        Material* material;
        bool receiveShadows;
        bool operator==(const BatchKey&) const = default;
    };
    struct Batch {
        BatchKey key;
        std::vector<glm::mat4> models;
        ScreenRect onScreen;  // of all its copies
        float nearest;        // view depth of the nearest copy
        glm::vec3 low;        // world box of its copies
        glm::vec3 high;
    };
    // One draw of a batch: with a variant, perhaps only in part of the target.
    struct Job {
        int variant;
        size_t batch;
        bool scissored;
        PixelRect scissor;
        bool large;  // covers much of the screen
        float nearest;
        bool early;  // large and without shadows: may go before the shadow map is drawn
    };
    struct Slot {
        Shader shader;
        bool tried = false;  // a variant that does not build is not tried again
    };
    const Shader* Variant(ShaderSources::SurfaceFeatures features);
    void FindCovers(const FrameContext& frame);
    static void SetFrame(const Shader& shader, const FrameContext& frame);
    std::array<Slot, ShaderSources::SurfaceFeatures::kVariants> variants;
    std::vector<Batch> batches;  // of the list planned last
    std::vector<Job> jobs;
    // The floors of the last opaque list, with their batches, and the view they were seen in.
    std::vector<std::pair<FloorCover, size_t>> covers;
    int opaqueTop = 0;  // rows from here up have no opaque surface
    glm::mat4 coversViewProj{0.0f};
    glm::ivec2 coversTargetSize{0};
    int drawCalls = 0;
    int triangles = 0;
};

class SkyPass {
public:
    bool Prepare();
    // Only where the far plane is open.
    void Render(const Material& sky, const FrameContext& frame, const FarPlaneArea& area);

private:
    Shader withSun;
    Shader withoutSun;  // while the sun is far out of view: its work would add nothing
    unsigned emptyVertexArray = 0;
};

class ParticlePass {
public:
    ~ParticlePass();
    bool Prepare();
    void Render(const std::vector<ParticleEmitter*>& emitters, const FrameContext& frame);
    int DrawCalls() const { return drawCalls; }

private:
    Shader shader;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    size_t indexCapacity = 0;
    int drawCalls = 0;
};
