#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

struct UiRect;

// Collects the triangles of the widgets in drawing order, in logical screen pixels, as runs
// that share a texture.
class UiMeshBuilder {
public:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct Batch {
        unsigned texture;
        bool text;
        glm::ivec2 texels;  // the picture's size (a picture's batch; text leaves it 0)
        size_t first;       // vertex index
        size_t count;
    };

    void Clear();
    void SetTexture(unsigned texture, bool text, glm::ivec2 texels);
    // Corners in the rectangle's own space; uv (0, 0) is the texture's bottom left.
    void Quad(const UiRect& rect, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi,
              const glm::vec4& color);
    void Triangle(const UiRect& rect, const std::array<glm::vec2, 3>& points,
                  const std::array<glm::vec2, 3>& uvs, const glm::vec4& color);

    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<Batch>& Batches() const { return batches; }

private:
    void Add(const UiRect& rect, glm::vec2 local, glm::vec2 uv, const glm::vec4& color);
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    unsigned texture = 0;
    bool text = false;
    glm::ivec2 texels{0};
};
