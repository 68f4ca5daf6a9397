#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/PassTimer.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Window.h"
#include "platform/scene/World.h"

class UiRenderer;

// Draws a world once a frame, in its Render phase, into a frame of the logical resolution:
// the shadow map, then sky, opaque surfaces, blended surfaces and particles into the scene target
// (render resolution times the quality's render scale), then the UI on top at full logical
// resolution. A scene of the frame's size is drawn in the frame itself (or resolved into it);
// a smaller one without samples stays in its own picture, which the window scales under the
// frame when it shows it (a smaller multisampled one is resolved, then scaled into the frame).
// Screenshots read the whole picture.
class Renderer : public WorldSubsystem {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    // Starts drawing the world every frame; needs an open Window (its GL context).
    static Renderer& Attach(World& world);

    // Draws one frame now (the Render phase calls this).
    void RenderFrame();
    // Headless runs draw only the frames a picture is taken of: the Render phase then leaves
    // the frame alone, and a screenshot first draws the world as it stands.
    void DrawOnlyForPictures(bool value) { onlyForPictures = value; }

    // The frame drawn last.
    unsigned LogicalFramebuffer() const { return LogicalTarget().Framebuffer(); }
    glm::ivec2 LogicalSize() const { return LogicalTarget().Size(); }
    // The frame drawn last as the window shows it: the logical frame and, when the scene was
    // drawn smaller, the scene that goes under it.
    Window::Frame Output() const;
    // The size the 3D scene was last drawn at (render resolution times the render scale).
    glm::ivec2 SceneSize() const { return sceneSize; }

    // The last frame's pixels, RGBA, top row first, at the logical resolution.
    std::vector<unsigned char> ReadPixels();
    // Writes the last frame as a PNG; false with an error line when it cannot.
    bool SaveScreenshot(const std::string& path);

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;  // of the scene's meshes, shadow map included
        int shadowCasters = 0;
        int particles = 0;
        bool sceneHidden = false;      // an opaque picture covered the frame; no 3D was drawn
        bool ready = false;            // every shader built
        float cpuMilliseconds = 0.0f;  // spent in RenderFrame, submitting
        // GPU time per pass (PassTimer's order), of an earlier frame; zero unless timed.
        std::array<float, PassTimer::kPassCount> passMilliseconds{};
    };
    const Stats& LastFrame() const { return stats; }
    // The world's frame count when it was last drawn (0: never).
    uint64_t DrawnFrame() const { return drawnFrame; }
    // Times every pass on the GPU (for --stats and the statistics panel); off by default.
    void TimePasses(bool value) { passTimer.SetEnabled(value); }

private:
    void Gather(FrameContext& frame, float sceneHeight, std::vector<DrawItem>& opaque,
                std::vector<DrawItem>& blended, std::vector<ShadowCaster>& casters);

    World& world;
    World::SystemId systemId = 0;
    bool ready = false;
    bool onlyForPictures = false;
    uint64_t drawnFrame = 0;  // the world's frame count when it was last drawn
    // The whole picture of the last frame: the logical frame, or the frame flattened over its
    // scene into pictureTarget.
    const RenderTarget& Picture();

    // One per logical frame (see below), when the scene is drawn apart from the frame.
    std::array<RenderTarget, 2> sceneTargets;
    RenderTarget resolveTarget;
    RenderTarget pictureTarget;  // made only while a picture is read
    bool layered = false;        // the last frame's scene shows under it from its own picture
    // Two when the window holds a presented frame back while the next is drawn (the second is
    // made the first time one is held), one otherwise.
    std::array<RenderTarget, 2> logicalTargets;
    int logicalIndex = 0;
    const RenderTarget& LogicalTarget() const { return logicalTargets[logicalIndex]; }
    glm::ivec2 sceneSize{0};
    ShadowPass shadowPass;
    SurfacePass surfacePass;
    SkyPass skyPass;
    ParticlePass particlePass;
    PassTimer passTimer;
    std::unique_ptr<UiRenderer> uiRenderer;
    Stats stats;
};
