#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "platform/render/DirectionalLight.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/Window.h"

ShadowPass::~ShadowPass() {
    if (Window::Current() != nullptr && framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &depthTexture);
    }
}

bool ShadowPass::Prepare() {
    shader = Shader::Build(ShaderSources::kShadow.name, ShaderSources::kShadow.vertex,
                           ShaderSources::kShadow.fragment);
    return shader.Valid();
}

bool ShadowPass::EnsureMap(int wanted) {
    if (wanted == size && framebuffer != 0) {
        return true;
    }
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &depthTexture);
    }
    size = wanted;
    drawn.clear();
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // The surface shader reads single texels and compares and blends them itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

namespace {

struct Box {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};
    void Add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool OverlapsInXy(const Box& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y &&
               max.y >= other.min.y;
    }
};

// A world box as the light sees it.
Box InLightSpace(const glm::mat4& lightView, const glm::vec3& min, const glm::vec3& max) {
    Box box;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                          corner & 4 ? max.z : min.z};
        box.Add(glm::vec3(lightView * glm::vec4(p, 1.0f)));
    }
    return box;
}

// The corners of the view from its near plane to a distance along the camera's forward.
std::array<glm::vec3, 8> ViewSlice(const FrameContext& frame, float distance) {
    const glm::mat4 inverse = glm::inverse(frame.viewProj);
    std::array<glm::vec3, 8> corners{};
    int k = 0;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
            glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
            const glm::vec3 n = glm::vec3(nearPoint) / nearPoint.w;
            const glm::vec3 f = glm::vec3(farPoint) / farPoint.w;
            const float nearDepth = glm::dot(n - frame.cameraPosition, frame.cameraForward);
            const float farDepth = glm::dot(f - frame.cameraPosition, frame.cameraForward);
            const float t = glm::clamp(
                (distance - nearDepth) / std::max(farDepth - nearDepth, 1e-4f), 0.0f, 1.0f);
            corners[k++] = n;
            corners[k++] = n + (f - n) * t;
        }
    }
    return corners;
}

}  // namespace

bool ShadowPass::Render(const std::vector<ShadowCaster>& casters, const DirectionalLight& light,
                        int mapSize, FrameContext& frame) {
    if (!Fit(casters, light, mapSize, frame)) {
        return false;
    }
    Draw(frame);
    return true;
}

bool ShadowPass::Fit(const std::vector<ShadowCaster>& casters, const DirectionalLight& light,
                     int mapSize, FrameContext& frame) {
    drawCalls = 0;
    triangles = 0;
    fitted.clear();
    mapCurrent = false;
    frame.shadows = false;
    if (!shader.Valid() || mapSize <= 0 || !EnsureMap(mapSize)) {
        return false;
    }
    const glm::vec3 direction = frame.lightDirection;
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), direction, up);

    // The map covers what the camera sees up to the shadow distance, and of that only where a
    // caster can throw a shadow: seen along the light, a shadow never leaves its caster's
    // outline. The less the map covers, the finer its texels and the cleaner its edges.
    Box view;
    for (const glm::vec3& corner : ViewSlice(frame, light.shadowDistance)) {
        view.Add(glm::vec3(lightView * glm::vec4(corner, 1.0f)));
    }
    Box casting;
    std::vector<std::pair<const ShadowCaster*, Box>> inView;
    inView.reserve(casters.size());
    for (const ShadowCaster& caster : casters) {
        const Box box = InLightSpace(lightView, caster.boundsMin, caster.boundsMax);
        if (box.OverlapsInXy(view) && box.min.z <= view.max.z) {
            inView.emplace_back(&caster, box);
            casting.Add(box.min);
            casting.Add(box.max);
        }
    }
    if (inView.empty()) {
        return false;
    }
    glm::vec2 low = glm::max(glm::vec2(view.min), glm::vec2(casting.min));
    glm::vec2 high = glm::min(glm::vec2(view.max), glm::vec2(casting.max));
    // Whole steps of size and whole texels of position: the map's texels stay where they are in
    // the world while the camera moves and turns a little, so edges do not crawl.
    const float step = std::max(light.shadowDistance / 16.0f, 0.25f);
    const glm::vec2 extent = glm::ceil((high - low) / step + 0.001f) * step;
    const glm::vec2 texel = extent / static_cast<float>(size);
    low = glm::floor(low / texel) * texel;
    high = low + extent + texel;
    const float nearZ = std::min(casting.min.z, view.min.z) - 1.0f;
    const float farZ = view.max.z + 1.0f;
    const glm::mat4 projection = glm::orthoLH_NO(low.x, high.x, low.y, high.y, nearZ, farZ);
    frame.lightViewProj = projection * lightView;
    // The map's box in the world, as the camera sees it: no shadow falls outside it.
    const glm::mat4 lightToWorld = glm::inverse(frame.lightViewProj);
    std::array<glm::vec3, 8> reach{};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner =
            lightToWorld *
            glm::vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
        reach[static_cast<size_t>(i)] = glm::vec3(corner) / corner.w;
    }
    frame.shadowReach = ScreenRect::OfCorners(frame.viewProj, reach);
    // Each caster's world box, widened by the filter's reach, for where its shadow can land.
    const float widen = 2.0f * std::max(texel.x, texel.y);
    frame.shadowCasterBounds.clear();
    for (const auto& entry : inView) {
        frame.shadowCasterBounds.push_back(
            {entry.first->boundsMin - widen, entry.first->boundsMax + widen});
    }
    // Each caster's outline needs only the detail its size in texels shows; copies of one
    // stand-in draw together, sixteen at a time.
    const float texelSize = std::max(texel.x, texel.y);
    for (const auto& entry : inView) {
        const ShadowCaster& caster = *entry.first;
        fitted.push_back({&caster, &caster.mesh->ShadowProxy(caster.roundRadius / texelSize)});
    }
    std::stable_sort(fitted.begin(), fitted.end(), [](const Fitted& a, const Fitted& b) {
        return std::tie(a.caster->bothFaces, a.proxy) < std::tie(b.caster->bothFaces, b.proxy);
    });
    frame.shadowTexture = depthTexture;
    frame.shadowMapSize = size;
    frame.shadows = true;
    mapCurrent = Holds(frame);
    return true;
}

bool ShadowPass::Holds(const FrameContext& frame) const {
    if (drawn.empty() || drawn.size() != fitted.size() ||
        drawnLightViewProj != frame.lightViewProj) {
        return false;
    }
    for (size_t i = 0; i < fitted.size(); ++i) {
        const Drawn& was = drawn[i];
        const Fitted& now = fitted[i];
        if (was.proxy != now.proxy->Serial() || was.bothFaces != now.caster->bothFaces ||
            was.model != now.caster->model) {
            return false;
        }
    }
    return true;
}

void ShadowPass::Draw(const FrameContext& frame) {
    if (fitted.empty()) {
        return;
    }
    if (mapCurrent) {
        fitted.clear();
        return;
    }
    drawn.clear();
    for (const Fitted& entry : fitted) {
        drawn.push_back({entry.proxy->Serial(), entry.caster->model, entry.caster->bothFaces});
    }
    drawnLightViewProj = frame.lightViewProj;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The faces turned away from the light: the lit side of a solid then never compares with
    // its own depth, which is what draws acne and stripes across lit surfaces at a grazing
    // light. Open double-sided surfaces have no far side and draw both faces.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    shader.Use();
    shader.Set("uLightViewProj", frame.lightViewProj);
    constexpr size_t kCopies = 16;
    std::vector<glm::mat4> models;
    bool culling = true;
    for (size_t i = 0; i < fitted.size();) {
        const Fitted& first = fitted[i];
        const bool bothFaces = first.caster->bothFaces;
        models.clear();
        for (; i < fitted.size() && models.size() < kCopies && fitted[i].proxy == first.proxy &&
               fitted[i].caster->bothFaces == bothFaces;
             ++i) {
            models.push_back(fitted[i].caster->model);
        }
        if (bothFaces == culling) {
            culling = !bothFaces;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        shader.Set("uModels", models.data(), static_cast<int>(models.size()));
        first.proxy->DrawCopies(static_cast<int>(models.size()));
        ++drawCalls;
        triangles += first.proxy->TriangleCount() * static_cast<int>(models.size());
    }
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    fitted.clear();  // the casters belong to this frame's list
}
