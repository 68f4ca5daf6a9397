#include "platform/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ShaderSources.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace {

// Whether no triangle of a run shows its picture smaller than it is, in texels per pixel along
// either screen axis. The sum of both texture axes' steps bounds every way a rasteriser may
// measure the footprint, so none would choose a smaller level; a sampler without them then
// draws the same pixels without working out a level for each.
bool NeverMinified(const std::vector<UiMeshBuilder::Vertex>& vertices, size_t first, size_t count,
                   glm::vec2 texels) {
    for (size_t i = first; i + 2 < first + count; i += 3) {
        const glm::vec2 e1 = vertices[i + 1].position - vertices[i].position;
        const glm::vec2 e2 = vertices[i + 2].position - vertices[i].position;
        const float det = e1.x * e2.y - e1.y * e2.x;
        if (std::abs(det) < 1e-6f) {
            continue;  // covers no pixel
        }
        const glm::vec2 t1 = (vertices[i + 1].uv - vertices[i].uv) * texels;
        const glm::vec2 t2 = (vertices[i + 2].uv - vertices[i].uv) * texels;
        const glm::vec2 perX = glm::abs((t1 * e2.y - t2 * e1.y) / det);
        const glm::vec2 perY = glm::abs((t2 * e1.x - t1 * e2.x) / det);
        if (perX.x + perX.y > 1.0f || perY.x + perY.y > 1.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (Window::Current() != nullptr && vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
    }
    if (Window::Current() != nullptr && pictureSampler != 0) {
        glDeleteSamplers(1, &pictureSampler);
        glDeleteSamplers(1, &glyphSampler);
        glDeleteSamplers(1, &enlargedSampler);
    }
}

bool UiRenderer::Prepare() {
    pictureShader = Shader::Build(ShaderSources::kUi.name, ShaderSources::kUi.vertex,
                                  ShaderSources::kUi.fragment);
    textShader = Shader::Build(ShaderSources::kUiText.name, ShaderSources::kUiText.vertex,
                               ShaderSources::kUiText.fragment);
    plainShader = Shader::Build(ShaderSources::kUiPlain.name, ShaderSources::kUiPlain.vertex,
                                ShaderSources::kUiPlain.fragment);
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    using V = UiMeshBuilder::Vertex;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, color)));
    glBindVertexArray(0);
    // A picture may also serve a 3D surface that repeats it, but a widget shows it exactly once:
    // sampled with repeat, a full-screen picture would bleed its far edge into its border line.
    // Pictures have mipmaps; the glyph atlas has none, and a picture never drawn smaller than
    // it is needs none.
    for (const auto& [sampler, minFilter] :
         {std::pair{&pictureSampler, GL_LINEAR_MIPMAP_LINEAR}, std::pair{&glyphSampler, GL_LINEAR},
          std::pair{&enlargedSampler, GL_LINEAR}}) {
        glGenSamplers(1, sampler);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    return pictureShader.Valid() && textShader.Valid() && plainShader.Valid();
}

int UiRenderer::Render(const World& world, glm::ivec2 logicalSize) {
    return Render(UiSystem::DrawList(world), logicalSize);
}

int UiRenderer::Render(const std::vector<UiSystem::DrawEntry>& entries, glm::ivec2 logicalSize) {
    builder.Clear();
    for (const UiSystem::DrawEntry& entry : entries) {
        entry.graphic->Build(builder, entry.rect);
    }
    if (builder.Vertices().empty() || !pictureShader.Valid() || !textShader.Valid() ||
        !plainShader.Valid()) {
        return 0;
    }
    glViewport(0, 0, logicalSize.x, logicalSize.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends over; alpha accumulates so the frame's alpha stays meaningful.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(logicalSize.x), 0.0f,
                                            static_cast<float>(logicalSize.y));
    for (const Shader* shader : {&pictureShader, &textShader, &plainShader}) {
        shader->Use();
        shader->Set("uProjection", projection);
        shader->Set("uTexture", 0);
    }
    const Shader* current = &plainShader;
    const unsigned white = Texture::White()->Id();
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const auto& vertices = builder.Vertices();
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(vertices.size() * sizeof(UiMeshBuilder::Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    int calls = 0;
    for (const UiMeshBuilder::Batch& batch : builder.Batches()) {
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        const Shader* wanted = batch.text               ? &textShader
                               : batch.texture == white ? &plainShader
                                                        : &pictureShader;
        unsigned sampler = batch.text ? glyphSampler : pictureSampler;
        if (wanted == &pictureShader &&
            NeverMinified(vertices, batch.first, batch.count, glm::vec2(batch.texels))) {
            sampler = enlargedSampler;
        }
        glBindSampler(0, sampler);
        if (wanted != current) {
            current = wanted;
            current->Use();
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first),
                     static_cast<GLsizei>(batch.count));
        ++calls;
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return calls;
}
