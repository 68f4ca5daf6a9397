#include <epoxy/gl.h>

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

namespace {

// As many copies as the surface shader's matrix array holds.
constexpr size_t kBatchCopies = 16;

struct BatchKey {
    Mesh* mesh;
    Material* material;
    bool receiveShadows;
    bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
    size_t operator()(const BatchKey& key) const {
        return std::hash<const void*>()(key.mesh) * 31 +
               std::hash<const void*>()(key.material) * 7 + (key.receiveShadows ? 1 : 0);
    }
};

struct Batch {
    BatchKey key;
    std::vector<glm::mat4> models;
};

}  // namespace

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

void SurfacePass::Render(const std::vector<DrawItem>& items, const FrameContext& frame,
                         bool blended) {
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

    // Runs of items that share a mesh, a material and shadow receiving draw in one call. In
    // opaque lists every such item joins the first of its kind (the depth test orders them
    // anyway); blended lists keep their far-to-near order and join only neighbours.
    std::vector<Batch> batches;
    std::unordered_map<BatchKey, size_t, BatchKeyHash> open;
    for (const DrawItem& item : items) {
        const BatchKey key{item.mesh, item.material, item.receiveShadows};
        if (!blended) {
            const auto found = open.find(key);
            if (found != open.end() && batches[found->second].models.size() < kBatchCopies) {
                batches[found->second].models.push_back(item.model);
                continue;
            }
            open[key] = batches.size();
        } else if (!batches.empty() && batches.back().key == key &&
                   batches.back().models.size() < kBatchCopies) {
            batches.back().models.push_back(item.model);
            continue;
        }
        batches.push_back({key, {item.model}});
    }

    for (const Batch& batch : batches) {
        const Material& m = *batch.key.material;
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
        shader.Set("uModels", batch.models.data(), static_cast<int>(batch.models.size()));
        shader.Set("uTiling", m.tiling);
        shader.Set("uOffset", m.offset);
        shader.Set("uColor", m.color);
        shader.Set("uEmission", m.emission);
        shader.Set("uOpacity", m.opacity);
        shader.Set("uShadows",
                   frame.shadows && batch.key.receiveShadows && frame.shadowTexture != 0 ? 1 : 0);
        shader.Set("uFog", frame.fog && m.receiveFog ? 1 : 0);
        if (mode == 2) {
            shader.Set("uDeepColor", m.deepColor);
            shader.Set("uWaveHeight", m.waveHeight);
            shader.Set("uWaveLength", m.waveLength);
            shader.Set("uWaveSpeed", m.waveSpeed);
        }
        const int copies = static_cast<int>(batch.models.size());
        batch.key.mesh->DrawCopies(copies);
        ++drawCalls;
        triangles += batch.key.mesh->TriangleCount() * copies;
    }
    glEnable(GL_CULL_FACE);
}
