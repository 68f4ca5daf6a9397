/*
 * Collects coloured line segments from the providers and draws them in one call. Render empties
 * the vertex list, lets each provider fill it through the Draw methods, then uploads and draws it.
 * Circles and crosses are broken down into DrawLine calls, so the list holds two vertices per
 * segment. GL objects are made on the first frame that has lines and a window.
 */
#include "platform/render/DebugLines.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Shader.h"
#include "platform/render/Window.h"

namespace {

const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColour;
uniform mat4 uViewProj;
out vec3 vColour;
void main() {
    vColour = aColour;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(
in vec3 vColour;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColour, 1.0);
}
)";

Shader& LineShader() {
    // One program serves every DebugLines, so the destructor leaves it alone.
    static Shader shader;
    return shader;
}

}  // namespace

DebugLines::DebugLines(World& w) : world(w) {}

DebugLines::~DebugLines() {
    // Deleting GL objects needs a live context, and before Prepare has run there are none to
    // delete.
    if (prepared && Window::Current() != nullptr) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
    }
}

DebugLines::ProviderId DebugLines::AddProvider(Provider provider) {
    providers.push_back({nextId, std::move(provider)});
    // Ids only count up, so an old id cannot remove a later provider.
    return nextId++;
}

void DebugLines::RemoveProvider(ProviderId id) {
    std::erase_if(providers, [id](const Entry& entry) { return entry.id == id; });
}

void DebugLines::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) {
    // Only lines added during Render's provider calls are drawn; whatever was added earlier is
    // cleared first.
    vertices.push_back({from, colour});
    vertices.push_back({to, colour});
}

void DebugLines::DrawCircle(const glm::vec3& centre, float radius, const glm::vec3& colour,
                            const glm::vec3& axis, int segments) {
    const glm::vec3 normal = glm::normalize(axis);
    // The helper must not be nearly parallel to the normal, or the cross product shrinks towards
    // zero and cannot be normalised. For world up the x axis is used.
    const glm::vec3 helper =
        std::abs(normal.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 u = glm::normalize(glm::cross(normal, helper)) * radius;
    // The normal has unit length and is perpendicular to u, so v gets the radius as its length
    // too.
    const glm::vec3 v = glm::cross(normal, u);
    // Fewer than three segments would enclose nothing.
    segments = std::max(segments, 3);
    glm::vec3 previous = centre + u;
    for (int i = 1; i <= segments; ++i) {
        // With 4 segments the angles are 90, 180, 270 and 360 degrees; the last one closes the
        // ring at its start.
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / segments;
        const glm::vec3 next = centre + u * std::cos(angle) + v * std::sin(angle);
        DrawLine(previous, next, colour);
        previous = next;
    }
}

void DebugLines::DrawCross(const glm::vec3& point, float size, const glm::vec3& colour) {
    const float h = size * 0.5f;
    DrawLine(point - glm::vec3(h, 0, 0), point + glm::vec3(h, 0, 0), colour);
    DrawLine(point - glm::vec3(0, h, 0), point + glm::vec3(0, h, 0), colour);
    DrawLine(point - glm::vec3(0, 0, h), point + glm::vec3(0, 0, h), colour);
}

bool DebugLines::Prepare() {
    if (!prepared) {
        // Set before the build, so a shader that fails is not built again every frame; the result
        // below stays false instead.
        prepared = true;
        // Another world's DebugLines may have built the shared shader already.
        if (!LineShader().Valid()) {
            LineShader() = Shader::Build("DebugLines", kLineVertex, kLineFragment);
        }
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glEnableVertexAttribArray(0);
        // The vertex array remembers this layout and its buffer, so Render only has to bind it.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, colour)));
        glBindVertexArray(0);
    }
    return LineShader().Valid();
}

void DebugLines::Render(const glm::mat4& viewProj) {
    vertices.clear();
    lastLineCount = 0;
    if (!enabled) {
        return;
    }
    // A provider may add or remove providers; work on a copy.
    const std::vector<Entry> current = providers;
    for (const Entry& entry : current) {
        entry.provider(*this);
    }
    // Counted before the window check, so the count also works without a window. One cross gives 6
    // vertices, so 3 lines.
    lastLineCount = vertices.size() / 2;
    // Prepare comes last because it makes GL calls, which need the window's context.
    if (vertices.empty() || Window::Current() == nullptr || !Prepare()) {
        return;
    }
    // Remembered so that the depth test is left as it was found.
    GLboolean depthTest = GL_FALSE;
    glGetBooleanv(GL_DEPTH_TEST, &depthTest);
    glDisable(GL_DEPTH_TEST);  // a debug view shows what hides behind the scenery too
    glDisable(GL_BLEND);
    LineShader().Use();
    LineShader().Set("uViewProj", viewProj);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Fresh storage each frame lets the list change size and spares waiting for the previous
    // frame's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    if (depthTest == GL_TRUE) {
        glEnable(GL_DEPTH_TEST);
    }
}
