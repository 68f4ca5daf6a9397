#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

namespace {

using ShaderSources::SurfaceFeatures;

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
    // The plain lit variant is built now to know that the source compiles; the others when a
    // material first needs them.
    return Variant(SurfaceFeatures{}) != nullptr;
}

const Shader* SurfacePass::Variant(SurfaceFeatures features) {
    Slot& slot = variants[static_cast<size_t>(features.Index())];
    if (!slot.tried) {
        slot.tried = true;
        slot.shader = Shader::Build(ShaderSources::kSurface.name, ShaderSources::kSurface.vertex,
                                    ShaderSources::SurfaceFragment(features));
        if (slot.shader.Valid()) {
            slot.shader.Use();
            slot.shader.Set("uTexture", 0);
            slot.shader.Set("uShadowMap", 1);
        }
    }
    return slot.shader.Valid() ? &slot.shader : nullptr;
}

void SurfacePass::SetFrame(const Shader& shader, const FrameContext& frame) {
    shader.Set("uViewProj", frame.viewProj);
    shader.Set("uLightViewProj", frame.lightViewProj);
    shader.Set("uLightDir", frame.lightDirection);
    shader.Set("uLightColor", frame.lightColor);
    shader.Set("uAmbientSky", frame.ambientSky);
    shader.Set("uAmbientGround", frame.ambientGround);
    shader.Set("uShadowStrength", frame.shadowStrength);
    shader.Set("uShadowSize", static_cast<float>(frame.shadowMapSize));
    shader.Set("uCameraPos", frame.cameraPosition);
    shader.Set("uFogColor", frame.fogColor);
    shader.Set("uFogStart", frame.fogStart);
    shader.Set("uFogEnd", frame.fogEnd);
    shader.Set("uTime", frame.time);
}

void SurfacePass::Render(const std::vector<DrawItem>& items, const FrameContext& frame,
                         bool blended) {
    drawCalls = 0;
    triangles = 0;
    if (items.empty()) {
        return;
    }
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

    // Opaque batches go variant by variant; blended ones keep their order and switch.
    std::vector<std::pair<int, size_t>> order;  // (variant, batch)
    order.reserve(batches.size());
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& batch = batches[i];
        const Material& m = *batch.key.material;
        SurfaceFeatures features;
        if (m.kind == Material::Kind::Unlit) {
            features.mode = SurfaceFeatures::Mode::Unlit;
        } else if (m.kind == Material::Kind::Water) {
            features.mode = SurfaceFeatures::Mode::Water;
        }
        features.shadows = features.mode != SurfaceFeatures::Mode::Unlit && frame.shadows &&
                           batch.key.receiveShadows && frame.shadowTexture != 0;
        features.fog = frame.fog && m.receiveFog;
        order.emplace_back(features.Index(), i);
    }
    if (!blended) {
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::array<bool, SurfaceFeatures::kVariants> frameSet{};
    int current = -1;
    const Shader* shader = nullptr;
    for (const auto& [variant, index] : order) {
        if (variant != current) {
            current = variant;
            shader = Variant(SurfaceFeatures::FromIndex(variant));
            if (shader == nullptr) {
                continue;
            }
            shader->Use();
            if (!frameSet[static_cast<size_t>(variant)]) {
                frameSet[static_cast<size_t>(variant)] = true;
                SetFrame(*shader, frame);
            }
        }
        if (shader == nullptr) {
            continue;
        }
        const Batch& batch = batches[index];
        const Material& m = *batch.key.material;
        Texture* texture = m.texture.loaded ? m.texture.loaded.get() : Texture::White().get();
        glBindTexture(GL_TEXTURE_2D, texture->Id());
        if (m.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        shader->Set("uModels", batch.models.data(), static_cast<int>(batch.models.size()));
        shader->Set("uTiling", m.tiling);
        shader->Set("uOffset", m.offset);
        shader->Set("uColor", m.color);
        shader->Set("uEmission", m.emission);
        shader->Set("uOpacity", m.opacity);
        if (m.kind == Material::Kind::Water) {
            shader->Set("uDeepColor", m.deepColor);
            shader->Set("uWaveHeight", m.waveHeight);
            shader->Set("uWaveLength", m.waveLength);
            shader->Set("uWaveSpeed", m.waveSpeed);
        }
        const int copies = static_cast<int>(batch.models.size());
        batch.key.mesh->DrawCopies(copies);
        ++drawCalls;
        triangles += batch.key.mesh->TriangleCount() * copies;
    }
    glEnable(GL_CULL_FACE);
}
