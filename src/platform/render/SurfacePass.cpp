#include <epoxy/gl.h>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

bool SurfacePass::Prepare() {
    shader = Shader::Build(ShaderSources::kSurface.name, ShaderSources::kSurface.vertex,
                           ShaderSources::kSurface.fragment);
    if (shader.Valid()) {
        shader.Use();
        shader.Set("uTexture", 0);
        shader.Set("uShadowMap", 1);
    }
    return shader.Valid();
}

void SurfacePass::Render(const std::vector<DrawItem>& items, const FrameContext& frame) {
    drawCalls = 0;
    triangles = 0;
    if (!shader.Valid() || items.empty()) {
        return;
    }
    shader.Use();
    shader.Set("uViewProj", frame.viewProj);
    shader.Set("uLightViewProj", frame.lightViewProj);
    shader.Set("uLightDir", frame.lightDirection);
    shader.Set("uLightColor", frame.lightColor);
    shader.Set("uAmbientSky", frame.ambientSky);
    shader.Set("uAmbientGround", frame.ambientGround);
    shader.Set("uShadowStrength", frame.shadowStrength);
    shader.Set("uShadowTexel", 1.0f / static_cast<float>(frame.shadowMapSize));
    shader.Set("uCameraPos", frame.cameraPosition);
    shader.Set("uFogColor", frame.fogColor);
    shader.Set("uFogStart", frame.fogStart);
    shader.Set("uFogEnd", frame.fogEnd);
    shader.Set("uTime", frame.time);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, frame.shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    for (const DrawItem& item : items) {
        const Material& m = *item.material;
        Texture* texture = m.texture.loaded ? m.texture.loaded.get() : Texture::White().get();
        glBindTexture(GL_TEXTURE_2D, texture->Id());
        if (m.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        int mode = 1;
        if (m.kind == Material::Kind::Unlit) {
            mode = 0;
        } else if (m.kind == Material::Kind::Water) {
            mode = 2;
        }
        shader.Set("uMode", mode);
        shader.Set("uModel", item.model);
        shader.Set("uNormalMatrix", glm::inverseTranspose(item.model));
        shader.Set("uTiling", m.tiling);
        shader.Set("uOffset", m.offset);
        shader.Set("uColor", m.color);
        shader.Set("uEmission", m.emission);
        shader.Set("uOpacity", m.opacity);
        shader.Set("uShadows",
                   frame.shadows && item.receiveShadows && frame.shadowTexture != 0 ? 1 : 0);
        shader.Set("uFog", frame.fog && m.receiveFog ? 1 : 0);
        if (mode == 2) {
            shader.Set("uDeepColor", m.deepColor);
            shader.Set("uWaveHeight", m.waveHeight);
            shader.Set("uWaveLength", m.waveLength);
            shader.Set("uWaveSpeed", m.waveSpeed);
        }
        item.mesh->Draw();
        ++drawCalls;
        triangles += item.mesh->TriangleCount();
    }
    glEnable(GL_CULL_FACE);
}
