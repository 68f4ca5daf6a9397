/*
 * Gathers widget geometry into one flat vertex list, plus runs of it that can be drawn with one
 * call apiece. SetTexture sets the current state, and Quad and Triangle feed Add, which opens a
 * new run when texture or text flag differs from the last run's. Vertices keep call order, so
 * later widgets paint over earlier ones.
 */
#include "platform/ui/UiMeshBuilder.h"

#include "platform/ui/RectTransform.h"

void UiMeshBuilder::Clear() {
    vertices.clear();
    batches.clear();
}

void UiMeshBuilder::SetTexture(unsigned value, bool isText, glm::ivec2 size) {
    texture = value;
    text = isText;
    texels = size;
}

void UiMeshBuilder::Add(const UiRect& rect, glm::vec2 local, glm::vec2 uv, const glm::vec4& color) {
    if (batches.empty() || batches.back().texture != texture || batches.back().text != text) {
        batches.push_back({texture, text, texels, vertices.size(), 0});
    }
    vertices.push_back({rect.ToScreen(local), uv, color});
    ++batches.back().count;
}

void UiMeshBuilder::Quad(const UiRect& rect, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo,
                         glm::vec2 uvHi, const glm::vec4& color) {
    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    const glm::vec2 uvs[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    // Corners 0, 1, 2 and 0, 2, 3 make two triangles that meet on the lo-hi diagonal, so a quad
    // adds six vertices.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        Add(rect, corners[i], uvs[i], color);
    }
}

void UiMeshBuilder::Triangle(const UiRect& rect, const std::array<glm::vec2, 3>& points,
                             const std::array<glm::vec2, 3>& uvs, const glm::vec4& color) {
    for (int i = 0; i < 3; ++i) {
        Add(rect, points[i], uvs[i], color);
    }
}
