#include <epoxy/gl.h>

#include <cmath>

#include <glm/vec2.hpp>

#include "platform/render/Material.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

bool SkyPass::Prepare() {
    shader = Shader::Build(ShaderSources::kSky.name, ShaderSources::kSky.vertex,
                           ShaderSources::kSky.fragment);
    glGenVertexArrays(1, &emptyVertexArray);  // core profile draws need a bound vertex array
    return shader.Valid();
}

void SkyPass::Render(const Material& sky, const FrameContext& frame) {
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
    shader.Set("uSunDir", -frame.lightDirection);
    shader.Set("uTop", sky.skyTop);
    shader.Set("uHorizon", sky.skyHorizon);
    shader.Set("uBottom", sky.skyBottom);
    shader.Set("uSunColor", sky.sunColor);
    shader.Set("uSunEdge", glm::vec2(std::cos(sky.sunSize), std::cos(sky.sunSize * 0.85f)));
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}
