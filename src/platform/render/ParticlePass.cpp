/*
 * Draws live particles as camera-facing sprites, with one draw call for each emitter that has
 * some. Prepare must run first, with a GL context current: it builds the shader and the vertex
 * array that ties both buffers to ParticleVertex. Render then expands every particle into eight
 * corners on the CPU, uploads them and draws them through an index buffer shared by all emitters.
 * At the end it sets blending, depth writes and culling to fixed values, not to what they were
 * before.
 */
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>

#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/Window.h"

namespace {
struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 corner;
    glm::vec4 color;
};

// A sprite's picture is a disc that fades out at radius 1 of its corner coordinates. It is drawn
// as the octagon around that disc rather than the square: a sixth fewer pixels blended, and the
// square's corners only ever added nothing.
constexpr int kOutline = 8;
// Eight corners fan into six triangles, which makes 18 indices.
constexpr size_t kIndicesPerSprite = (kOutline - 2) * 3;
// Corners sit halfway between multiples of 45 degrees, 1 / cos(22.5 degrees) or about 1.082 from
// the middle, so the first is near (1, 0.414).
const std::array<glm::vec2, kOutline> kOctagon = [] {
    std::array<glm::vec2, kOutline> corners{};
    const float reach = 1.0f / std::cos(glm::pi<float>() / kOutline);  // the edges touch r = 1
    for (int i = 0; i < kOutline; ++i) {
        const float angle = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / kOutline;
        corners[static_cast<size_t>(i)] = {reach * std::cos(angle), reach * std::sin(angle)};
    }
    return corners;
}();
}  // namespace

ParticlePass::~ParticlePass() {
    // GL calls need a context, hence the window test; vertexArray stays 0 until Prepare has run.
    if (Window::Current() != nullptr && vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
}

bool ParticlePass::Prepare() {
    shader = Shader::Build(ShaderSources::kParticle.name, ShaderSources::kParticle.vertex,
                           ShaderSources::kParticle.fragment);
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    // The vertex array records this binding, so it must be made while the array is bound; the
    // index upload and the draw in Render rely on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindVertexArray(0);
    return shader.Valid();
}

void ParticlePass::Render(const std::vector<ParticleEmitter*>& emitters,
                          const FrameContext& frame) {
    drawCalls = 0;
    if (!shader.Valid() || emitters.empty()) {
        return;
    }
    shader.Use();
    shader.Set("uViewProj", frame.viewProj);
    shader.Set("uCameraPos", frame.cameraPosition);
    shader.Set("uFog", frame.fog ? 1 : 0);
    shader.Set("uFogColor", frame.fogColor);
    shader.Set("uFogStart", frame.fogStart);
    // The floor avoids a division by zero when start and end coincide. Fog from 10 to 60 gives
    // 0.02.
    shader.Set("uFogScale", 1.0f / std::max(frame.fogEnd - frame.fogStart, 0.001f));
    glBindVertexArray(vertexArray);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Nearer surfaces still hide sprites, but sprites write no depth, so they do not cut holes in
    // one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);

    std::vector<ParticleVertex> vertices;
    for (ParticleEmitter* emitter : emitters) {
        const auto& particles = emitter->Particles();
        if (particles.empty()) {
            continue;
        }
        vertices.clear();
        for (const ParticleEmitter::Particle& p : particles) {
            // Corners are measured in radii: size 0.3 gives a disc of radius 0.15.
            const float half = emitter->SizeAt(p) * 0.5f;
            const glm::vec4 color = emitter->ColorAt(p);
            const glm::vec3 right = frame.cameraRight * half;
            const glm::vec3 up = frame.cameraUp * half;
            for (const glm::vec2& corner : kOctagon) {
                vertices.push_back({p.position + right * corner.x + up * corner.y, corner, color});
            }
        }
        const size_t sprites = particles.size();
        // The indices depend only on a sprite's position in the list, so they are rewritten only
        // on growth, with room for twice the need: 500 sprites ask for 9000 and get 18000, enough
        // for 1000.
        if (sprites * kIndicesPerSprite > indexCapacity) {
            std::vector<uint32_t> indices;
            indexCapacity = sprites * kIndicesPerSprite * 2;
            for (uint32_t q = 0; q < indexCapacity / kIndicesPerSprite; ++q) {
                const uint32_t b = q * kOutline;
                for (uint32_t k = 1; k + 1 < kOutline; ++k) {  // a fan from the first corner
                    indices.insert(indices.end(), {b, b + k, b + k + 1});
                }
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                         GL_DYNAMIC_DRAW);
        }
        // The array buffer binding is not part of the vertex array's state, so it is set again
        // before the upload.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        if (emitter->additive) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        shader.Set("uAdditive", emitter->additive ? 1 : 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sprites * kIndicesPerSprite),
                       GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}
