#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/vec2.hpp>

#include "platform/render/Material.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

namespace {

// Below this the glow adds a sixteenth of a colour step at most: nothing a pixel shows.
constexpr float kFaintestGlow = 1.0f / (255.0f * 16.0f);

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
}

// Whether the sun's disc or glow can reach any pixel of the view.
bool SunCanShow(const Material& sky, const FrameContext& frame) {
    const glm::vec3 sunColor(sky.sunColor);
    const float brightest = std::max(sunColor.x, std::max(sunColor.y, sunColor.z));
    if (brightest <= 0.0f) {
        return false;
    }
    // How far from the sun its disc and its glow still reach.
    const float glowCosine = std::pow(
        std::min(kFaintestGlow / (ShaderSources::kSunGlow * brightest), 1.0f), 1.0f / 64.0f);
    const float reach = std::max(std::acos(glowCosine), sky.sunSize);
    // The view's rays lie within a cone around the mean of its corner rays.
    const glm::mat4 inverse = glm::inverse(frame.viewProj);
    std::array<glm::vec3, 4> corners{};
    glm::vec3 axis{0.0f};
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec4 far =
            inverse * glm::vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, 1.0f, 1.0f);
        corners[i] = glm::normalize(glm::vec3(far) / far.w - frame.cameraPosition);
        axis += corners[i];
    }
    axis = glm::normalize(axis);
    float cone = 0.0f;
    for (const glm::vec3& corner : corners) {
        cone = std::max(cone, AngleBetween(axis, corner));
    }
    constexpr float kMargin = 0.02f;  // radians
    return AngleBetween(axis, -frame.lightDirection) <= cone + reach + kMargin;
}

}  // namespace

bool SkyPass::Prepare() {
    withSun = Shader::Build(ShaderSources::kSky.name, ShaderSources::kSky.vertex,
                            ShaderSources::kSky.fragment);
    withoutSun =
        Shader::Build(ShaderSources::kSkyWithoutSun.name, ShaderSources::kSkyWithoutSun.vertex,
                      ShaderSources::kSkyWithoutSun.fragment);
    glGenVertexArrays(1, &emptyVertexArray);  // core profile draws need a bound vertex array
    return withSun.Valid() && withoutSun.Valid();
}

void SkyPass::Render(const Material& sky, const FrameContext& frame, const FarPlaneArea& area) {
    const PixelRect& open = area.open;
    if (open.Empty()) {
        return;
    }
    const bool sun = SunCanShow(sky, frame);
    const Shader& shader = sun ? withSun : withoutSun;
    if (!shader.Valid()) {
        return;
    }
    // At the far plane behind what is drawn already: the depth test keeps it off covered pixels.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    shader.Use();
    shader.Set("uInverseViewProj", glm::inverse(frame.viewProj));
    shader.Set("uCameraPos", frame.cameraPosition);
    shader.Set("uTop", sky.skyTop);
    shader.Set("uHorizon", sky.skyHorizon);
    shader.Set("uBottom", sky.skyBottom);
    if (sun) {
        shader.Set("uSunDir", -frame.lightDirection);
        shader.Set("uSunColor", sky.sunColor);
        shader.Set("uSunEdge", glm::vec2(std::cos(sky.sunSize), std::cos(sky.sunSize * 0.85f)));
    }
    glBindVertexArray(emptyVertexArray);
    // Where floors hide the far plane, the whole screen's depth tests would all fail; above
    // every opaque surface they would all pass, and are left out.
    const int bareFrom = std::clamp(area.bareFrom, open.y0, open.y1);
    glEnable(GL_SCISSOR_TEST);
    for (const bool bare : {false, true}) {
        const int y0 = bare ? bareFrom : open.y0;
        const int y1 = bare ? open.y1 : bareFrom;
        if (y0 >= y1) {
            continue;
        }
        if (bare) {
            glDisable(GL_DEPTH_TEST);
        }
        glScissor(open.x0, y0, open.x1 - open.x0, y1 - y0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}
