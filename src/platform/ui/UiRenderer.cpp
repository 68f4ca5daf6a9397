#include "platform/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ShaderSources.h"
#include "platform/render/Window.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

UiRenderer::~UiRenderer() {
    if (Window::Current() != nullptr && vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
    }
}

bool UiRenderer::Prepare() {
    shader = Shader::Build(ShaderSources::kUi.name, ShaderSources::kUi.vertex,
                           ShaderSources::kUi.fragment);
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
    return shader.Valid();
}

int UiRenderer::Render(const World& world, glm::ivec2 logicalSize) {
    builder.Clear();
    for (const UiSystem::DrawEntry& entry : UiSystem::DrawList(world)) {
        entry.graphic->Build(builder, entry.rect);
    }
    if (builder.Vertices().empty() || !shader.Valid()) {
        return 0;
    }
    glViewport(0, 0, logicalSize.x, logicalSize.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends over; alpha accumulates so the frame's alpha stays meaningful.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader.Use();
    shader.Set("uProjection", glm::ortho(0.0f, static_cast<float>(logicalSize.x), 0.0f,
                                         static_cast<float>(logicalSize.y)));
    shader.Set("uTexture", 0);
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
        shader.Set("uText", batch.text ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first),
                     static_cast<GLsizei>(batch.count));
        ++calls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return calls;
}
