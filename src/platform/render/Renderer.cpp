#include "platform/render/Renderer.h"
#include "platform/render/DebugLines.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Display.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/PngRowWriter.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"

namespace {

const std::vector<Camera*> kNoCameras;
// World units; parts whose largest half extent is smaller cast no shadow.
constexpr float kSmallestCasterRadius = 0.05f;

}  // namespace

Renderer::Renderer(World& w) : world(w), uiRenderer(std::make_unique<UiRenderer>()) {
    if (Window::Current() == nullptr) {
        Log::Error("Renderer: no window is open, so nothing will be drawn; open one first");
        return;
    }
    ready = shadowPass.Prepare() & surfacePass.Prepare() & skyPass.Prepare() &
            particlePass.Prepare() & uiRenderer->Prepare();
    if (!ready) {
        Log::Error("Renderer: a shader did not build (see above); frames stay black");
    }
    stats.ready = ready;
    systemId = world.AddSystem(FramePhase::Render, [this] {
        if (!onlyForPictures) {
            RenderFrame();
        }
    });
}

Renderer::~Renderer() {
    if (systemId != 0) {
        world.RemoveSystem(systemId);
    }
}

Renderer& Renderer::Attach(World& world) {
    return world.Subsystem<Renderer>();
}

void Renderer::Gather(FrameContext& frame, float sceneHeight, std::vector<DrawItem>& opaque,
                      std::vector<DrawItem>& blended, std::vector<ShadowCaster>& casters) {
    const RenderScene* scene = RenderScene::Of(world);
    if (scene == nullptr) {
        return;
    }
    // Pixels per world unit at one unit of depth, for the size of a shape on screen.
    const float pixelsPerUnit = frame.projection[1][1] * sceneHeight * 0.5f;
    for (MeshRenderer* renderer : scene->meshRenderers.Items()) {
        if (renderer->IsBeingDestroyed()) {
            continue;
        }
        Mesh* mesh = renderer->GetMesh();
        Material* material = renderer->SharedMaterial(0);
        if (mesh == nullptr) {
            continue;
        }
        if (material == nullptr) {
            static const std::shared_ptr<Material> fallback = Material::Default();
            material = fallback.get();
        }
        if (material->kind == Material::Kind::Sky) {
            continue;  // a sky belongs in the scene settings, not on a mesh
        }
        const glm::mat4& model = renderer->Object().LocalToWorld();
        const glm::vec3 localCentre = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
        const glm::vec3 localHalf = (mesh->BoundsMax() - mesh->BoundsMin()) * 0.5f;
        const glm::vec3 centre = glm::vec3(model * glm::vec4(localCentre, 1.0f));
        const glm::mat3 axes(model);
        const glm::vec3 half = glm::abs(axes[0]) * localHalf.x + glm::abs(axes[1]) * localHalf.y +
                               glm::abs(axes[2]) * localHalf.z;
        const float radius = std::max(half.x, std::max(half.y, half.z));
        const float depth = glm::dot(centre - frame.cameraPosition, frame.cameraForward);
        const float roundRadius = mesh->RoundRadius(model);
        const float pixels = depth > radius ? roundRadius * pixelsPerUnit / depth
                                            : std::numeric_limits<float>::max();
        const DrawItem item{&mesh->ForScreenRadius(pixels),
                            material,
                            model,
                            renderer->receiveShadows,
                            depth,
                            centre - half,
                            centre + half};
        const bool blends = material->IsTransparent() || material->kind == Material::Kind::Water;
        (blends ? blended : opaque).push_back(item);
        // Eyes, noses and buttons throw shadows too small to see at any quality level.
        if (!blends && renderer->castShadows && radius >= kSmallestCasterRadius) {
            casters.push_back(
                {mesh, roundRadius, model, centre - half, centre + half, material->doubleSided});
        }
    }
    // Far to near, so nearer blended surfaces cover farther ones.
    std::sort(blended.begin(), blended.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
}

void Renderer::RenderFrame() {
    if (!ready || Window::Current() == nullptr) {
        return;
    }
    stats = Stats{};
    stats.ready = true;
    layered = false;  // until this frame's scene is known to be drawn apart
    drawnFrame = world.Time().frameCount;
    const auto cpuStart = std::chrono::steady_clock::now();
    passTimer.BeginFrame();
    const Display& display = world.Subsystem<Display>();
    const glm::ivec2 logicalSize = display.Size();
    const Quality::Level quality = world.Subsystem<Quality>().Current();
    const glm::ivec2 renderResolution = display.RenderResolution();
    sceneSize = glm::max(glm::ivec2(glm::vec2(renderResolution) * quality.renderScale + 0.5f),
                         glm::ivec2(1));
    // Without multisampling at the logical size the scene is drawn straight into the logical
    // frame, and the window's copy of it is the frame's only full-screen copy.
    const bool sceneInLogicalFrame = quality.msaaSamples == 0 && sceneSize == logicalSize;
    Window& window = *Window::Current();
    if (window.IsWaitingToBeShown(logicalTargets[logicalIndex].Framebuffer())) {
        logicalIndex = 1 - logicalIndex;  // the last frame keeps its picture until it is shown
    }
    RenderTarget& logicalTarget = logicalTargets[logicalIndex];
    RenderTarget& sceneTarget = sceneTargets[logicalIndex];
    // The two frames' depth is never needed at once: a rasteriser finishes one frame's
    // draws before it starts on the next's.
    if (!logicalTarget.Ensure(logicalSize, 0, sceneInLogicalFrame,
                              &logicalTargets[1 - logicalIndex])) {
        return;
    }
    // An opaque picture over the whole frame (the loading overlay) hides the scene: the frame
    // is cleared and only the interface is drawn, straight into the logical frame.
    const std::vector<UiSystem::DrawEntry> interface = UiSystem::DrawList(world);
    const bool sceneHidden = UiSystem::CoversTheFrame(interface, logicalSize);
    stats.sceneHidden = sceneHidden;
    const bool direct = sceneInLogicalFrame || sceneHidden;
    const RenderTarget* otherScene = &sceneTargets[1 - logicalIndex];
    if (sceneInLogicalFrame) {
        for (RenderTarget& unused : sceneTargets) {
            unused.Release();
        }
        resolveTarget.Release();
    } else if (!sceneHidden &&
               !sceneTarget.Ensure(sceneSize, quality.msaaSamples, true, otherScene) &&
               !sceneTarget.Ensure(sceneSize, 0, true, otherScene)) {
        return;
    }
    // A scene drawn smaller than the frame, without samples to resolve, is not scaled into the
    // frame: the window scales it once, straight to its own size, under the interface. Scaling
    // it here would cost a pass over every pixel of the frame and, on a software rasteriser,
    // a wait until the whole scene is shaded before the interface could be drawn.
    layered = !direct && sceneTarget.Samples() == 0 && sceneSize != logicalSize;
    RenderTarget& target = direct ? logicalTarget : sceneTarget;
    if (sceneTarget.Samples() <= 0 || sceneSize == logicalSize) {
        resolveTarget.Release();
    }

    const RenderScene* scene = RenderScene::Of(world);
    Camera* camera = nullptr;
    for (Camera* candidate : scene != nullptr ? scene->cameras.Items() : kNoCameras) {
        if (candidate->isMain && !candidate->IsBeingDestroyed()) {
            camera = candidate;
            break;
        }
    }
    RenderSettings& settings = world.Subsystem<RenderSettings>();
    glm::mat4 debugViewProj{1.0f};
    if (camera != nullptr && !sceneHidden) {
        FrameContext frame;
        const SceneObject& eye = camera->Object();
        frame.view = camera->DrawViewMatrix();
        frame.projection = camera->ProjectionMatrix();
        frame.viewProj = frame.projection * frame.view;
        frame.cameraPosition = camera->DrawPosition();
        frame.cameraForward = eye.Forward();
        frame.cameraRight = eye.Right();
        frame.cameraUp = eye.Up();
        frame.time = static_cast<float>(world.Time().time);
        frame.fog = settings.fogEnabled;
        frame.fogColor = glm::vec3(settings.fogColor);
        frame.fogStart = settings.fogStart;
        frame.fogEnd = settings.fogEnd;
        frame.targetSize = sceneSize;
        frame.submitInParts = Window::Current()->SoftwareRenderer();

        DirectionalLight* light = nullptr;
        for (DirectionalLight* candidate : scene->lights.Items()) {
            if (!candidate->IsBeingDestroyed()) {
                light = candidate;
                break;
            }
        }
        if (light != nullptr) {
            frame.lightDirection = light->Direction();
            frame.lightColor = glm::vec3(light->color) * light->intensity;
            frame.ambientSky = glm::vec3(light->ambientSky) * light->ambientIntensity;
            frame.ambientGround = glm::vec3(light->ambientGround) * light->ambientIntensity;
            frame.shadowStrength = light->shadowStrength;
        } else {
            frame.lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
            frame.lightColor = glm::vec3(0.0f);
            frame.ambientSky = frame.ambientGround = glm::vec3(1.0f);
        }

        std::vector<DrawItem> opaque;
        std::vector<DrawItem> blended;
        std::vector<ShadowCaster> casters;
        Gather(frame, static_cast<float>(sceneSize.y), opaque, blended, casters);
        const bool shadows = light != nullptr && light->castShadows &&
                             shadowPass.Fit(casters, *light, quality.shadowMapSize, frame);
        const auto startScene = [&] {
            target.Bind();
            glFrontFace(GL_CW);  // left-handed view: outward faces wind clockwise on screen
            glCullFace(GL_BACK);
            glEnable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        };
        const auto clearScene = [&] {
            const glm::vec4 clear = settings.fogEnabled ? settings.fogColor : camera->clearColor;
            glClearColor(clear.x, clear.y, clear.z, 1.0f);
            // The sky fills every pixel the opaque surfaces leave, so a software rasteriser is
            // spared writing the whole colour buffer first. A graphics card keeps the clear: to
            // a tiler it is what saves loading the last frame.
            const bool skyFillsTheRest = settings.skyMaterial != nullptr && frame.submitInParts;
            glClear(skyFillsTheRest ? GL_DEPTH_BUFFER_BIT
                                    : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        };
        surfacePass.Plan(opaque, frame, false);
        // A software rasteriser's threads would sit idle while the shadow casters are
        // submitted: the floors' pieces that no shadow reaches are handed to them first, unless
        // no caster is drawn this frame (the map is current), or the surfaces after them keep
        // the main thread busy long enough for the floors to be shaded meanwhile (see
        // SurfacePass::FloorsPayFirst).
        const bool floorsBeforeShadows = shadows && frame.submitInParts &&
                                         !shadowPass.MapIsCurrent() && surfacePass.FloorsPayFirst();
        if (floorsBeforeShadows) {
            startScene();
            clearScene();
            surfacePass.Submit(frame, SurfacePass::Share::LargeWithoutShadows);
            stats.drawCalls += surfacePass.DrawCalls();
            stats.triangles += surfacePass.Triangles();
        }
        if (shadows) {
            shadowPass.Draw(frame);
            stats.shadowCasters = shadowPass.DrawCalls();
            stats.triangles += shadowPass.Triangles();
        }
        passTimer.EndPass(PassTimer::Shadow);
        // The surfaces below read the shadow map, and a software rasteriser makes the first
        // of them wait until everything handed over so far is shaded: the frame held back is
        // shown in that wait.
        window.ShowWaitingFrame();

        startScene();
        if (!floorsBeforeShadows) {
            clearScene();
        }
        surfacePass.Submit(frame, floorsBeforeShadows
                                      ? SurfacePass::Share::AllButLargeWithoutShadows
                                      : SurfacePass::Share::All);
        stats.drawCalls += surfacePass.DrawCalls();
        stats.triangles += surfacePass.Triangles();
        // The sky after the opaque surfaces, only where they left the far plane: most of its
        // pixels are hidden under the floor and never shaded.
        if (settings.skyMaterial) {
            skyPass.Render(*settings.skyMaterial, frame, surfacePass.FarPlaneOpen(frame));
            ++stats.drawCalls;
        }
        passTimer.EndPass(PassTimer::Opaque);
        if (frame.submitInParts) {
            glFlush();  // the last surfaces are shaded while the rest of the frame is submitted
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        surfacePass.Render(blended, frame, true);
        stats.drawCalls += surfacePass.DrawCalls();
        stats.triangles += surfacePass.Triangles();
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        passTimer.EndPass(PassTimer::Blended);

        std::vector<ParticleEmitter*> emitters;
        for (ParticleEmitter* emitter : scene->emitters.Items()) {
            if (!emitter->IsBeingDestroyed()) {
                emitters.push_back(emitter);
                stats.particles += static_cast<int>(emitter->Particles().size());
            }
        }
        particlePass.Render(emitters, frame);
        stats.drawCalls += particlePass.DrawCalls() + shadowPass.DrawCalls();
        passTimer.EndPass(PassTimer::Particles);
        debugViewProj = frame.viewProj;
    } else {
        window.ShowWaitingFrame();
        target.Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    if (!direct && !layered) {
        // Scene into the logical frame. Samples resolve in the same copy at the same size; a
        // multisampled copy cannot scale, so a scaled one resolves first.
        unsigned source = sceneTarget.Framebuffer();
        if (sceneTarget.Samples() > 0 && sceneSize != logicalSize) {
            resolveTarget.Ensure(sceneTarget.Size(), 0, false);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget.Framebuffer());
            glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, sceneSize.x, sceneSize.y,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolveTarget.Framebuffer();
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, logicalTarget.Framebuffer());
        glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, logicalSize.x, logicalSize.y,
                          GL_COLOR_BUFFER_BIT, sceneSize == logicalSize ? GL_NEAREST : GL_LINEAR);
    }
    passTimer.EndPass(PassTimer::Scale);

    logicalTarget.Bind();
    if (layered) {
        // Nothing covers the scene until the interface is drawn.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The debug view goes over the scaled scene, at the frame's own resolution so its lines stay
    // one pixel wide and keep their colours, and under the interface.
    if (DebugLines* lines = world.FindSubsystem<DebugLines>();
        lines != nullptr && camera != nullptr && !sceneHidden) {
        lines->Render(debugViewProj);
    }
    stats.drawCalls += uiRenderer->Render(interface, logicalSize);
    passTimer.EndPass(PassTimer::Ui);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats.passMilliseconds = passTimer.Last();
    stats.cpuMilliseconds = static_cast<float>(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cpuStart)
            .count());
}

Window::Frame Renderer::Output() const {
    const RenderTarget& logical = LogicalTarget();
    Window::Frame frame{logical.Framebuffer(), logical.Size(), logical.ColorTexture()};
    if (layered) {
        const RenderTarget& scene = sceneTargets[logicalIndex];
        frame.sceneFramebuffer = scene.Framebuffer();
        frame.sceneSize = scene.Size();
        frame.sceneTexture = scene.ColorTexture();
    }
    return frame;
}

const RenderTarget& Renderer::Picture() {
    if (!layered || Window::Current() == nullptr) {
        return LogicalTarget();
    }
    const Window::Frame frame = Output();
    if (!pictureTarget.Ensure(frame.size, 0, false)) {
        return LogicalTarget();
    }
    Window::Current()->Flatten(frame, pictureTarget.Framebuffer());
    return pictureTarget;
}

std::vector<unsigned char> Renderer::ReadPixels() {
    const RenderTarget& picture = Picture();
    const glm::ivec2 size = picture.Size();
    std::vector<unsigned char> pixels(static_cast<size_t>(size.x) * size.y * 4);
    if (picture.Framebuffer() == 0) {
        return {};
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    pictureTarget.Release();  // a picture is asked for now and then; its memory is not kept
    // GL's rows run bottom up; pictures run top down.
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < size.y; ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * row));
    }
    return flipped;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    if (onlyForPictures && (drawnFrame != world.Time().frameCount || LogicalFramebuffer() == 0)) {
        RenderFrame();
    }
    const RenderTarget& picture = Picture();
    const glm::ivec2 size = picture.Size();
    if (picture.Framebuffer() == 0 || size.x <= 0 || size.y <= 0) {
        Log::Error("Renderer: no frame has been drawn yet, so there is no screenshot for " + path);
        return false;
    }
    // Read back a band of rows at a time and encode it at once: a whole 1080 x 1920 frame and
    // its encoded copy would be tens of megabytes held for a moment at each picture.
    constexpr int kBandRows = 50;
    const size_t row = static_cast<size_t>(size.x) * 4;
    std::vector<unsigned char> band(row * kBandRows);
    PngRowWriter png(path, size.x, size.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.Framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int top = 0; top < size.y && png.Ok(); top += kBandRows) {
        const int rows = std::min(kBandRows, size.y - top);
        // GL's rows run bottom up; pictures run top down.
        glReadPixels(0, size.y - top - rows, size.x, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        for (int i = rows - 1; i >= 0; --i) {
            unsigned char* pixels = band.data() + static_cast<size_t>(i) * row;
            for (size_t alpha = 3; alpha < row; alpha += 4) {
                pixels[alpha] = 255;  // the frame is shown opaque, whatever blending left there
            }
            png.WriteRow(pixels);
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    pictureTarget.Release();
    if (!png.Finish()) {
        Log::Error("Renderer: cannot write the screenshot " + path);
        return false;
    }
    Log::Info("Renderer: screenshot written to " + path);
    return true;
}
