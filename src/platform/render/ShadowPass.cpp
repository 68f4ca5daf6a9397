#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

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
    glGenTextures(1, &depthTexture);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Hardware comparison gives smooth edges from the 3 x 3 taps in the surface shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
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

bool ShadowPass::Render(const std::vector<DrawItem>& items, const DirectionalLight& light,
                        int mapSize, FrameContext& frame) {
    drawCalls = 0;
    if (!shader.Valid() || mapSize <= 0 || !EnsureMap(mapSize)) {
        return false;
    }
    // A sphere around the stretch of view that gets shadows; its bounding box in light space
    // is the shadow camera. Snapping the centre to whole texels keeps edges from crawling as the
    // camera moves.
    const float radius = light.shadowDistance * 0.5f;
    const glm::vec3 centre = frame.cameraPosition + frame.cameraForward * radius;
    const glm::vec3 direction = frame.lightDirection;
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), direction, up);
    const float texel = 2.0f * radius / static_cast<float>(size);
    glm::vec3 centreInLight = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    centreInLight.x = std::floor(centreInLight.x / texel) * texel;
    centreInLight.y = std::floor(centreInLight.y / texel) * texel;
    const float depthRange = radius * 4.0f;  // casters behind the sphere still throw shadows
    const glm::mat4 projection = glm::orthoLH_NO(
        centreInLight.x - radius, centreInLight.x + radius, centreInLight.y - radius,
        centreInLight.y + radius, centreInLight.z - depthRange, centreInLight.z + radius);
    frame.lightViewProj = projection * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces: thin props and planes cast shadows from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shader.Use();
    shader.Set("uLightViewProj", frame.lightViewProj);
    for (const DrawItem& item : items) {
        if (!item.castShadows) {
            continue;
        }
        shader.Set("uModel", item.model);
        item.mesh->Draw();
        ++drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    frame.shadowTexture = depthTexture;
    frame.shadowMapSize = size;
    frame.shadows = true;
    return true;
}
