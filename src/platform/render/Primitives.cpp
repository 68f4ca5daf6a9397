/*
 * Builds basic shapes as lists of positions, normals, texture coordinates and triangle indices.
 * AddQuad makes the flat faces, Lathe the surfaces turned around y, and AddDisc the caps that
 * close them. Triangles run counter-clockwise seen from the side their normal points to, and
 * ComputeNormals relies on the same order. Faces that meet at a hard edge have their own vertices
 * there, since a vertex carries one normal.
 */
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/render/Mesh.h"

namespace {

void AddQuad(MeshData& d, glm::vec3 origin, glm::vec3 right, glm::vec3 up, glm::vec3 normal,
             glm::vec2 uvScale = {1.0f, 1.0f}) {
    const auto base = static_cast<uint32_t>(d.positions.size());
    const glm::vec3 corners[4] = {origin, origin + right, origin + right + up, origin + up};
    const glm::vec2 uvs[4] = {{0, 0}, {uvScale.x, 0}, {uvScale.x, uvScale.y}, {0, uvScale.y}};
    for (int i = 0; i < 4; ++i) {
        d.positions.push_back(corners[i]);
        d.normals.push_back(normal);
        d.uvs.push_back(uvs[i]);
    }
    // Counter-clockwise when seen from the side the normal points to.
    const bool flip = glm::dot(glm::cross(right, up), normal) < 0.0f;
    // The box's front has right +x, up +y and normal -z: the cross product is +z, so the order is
    // swapped.
    if (flip) {
        d.indices.insert(d.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    } else {
        d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A surface of revolution around y: profile points (radius, height) with their normals in the
// (radial, y) plane, from bottom to top.
MeshData Lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
               int segments) {
    // The profile needs at least two rows and segments must be positive, since the code below
    // divides by rows - 1 and by segments.
    MeshData d;
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // One vertex more than there are segments: the last repeats the first's place with u = 1
        // instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * s / segments;
            const glm::vec3 radial{std::sin(a), 0.0f, std::cos(a)};
            d.positions.push_back(radial * profile[r].x + glm::vec3(0, profile[r].y, 0));
            d.normals.push_back(
                glm::normalize(radial * normals[r].x + glm::vec3(0, normals[r].y, 0)));
            d.uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)});
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            // With 16 segments a row has 17 vertices, so segment 2 of row 1 starts at 19 and the
            // vertex above it is 36.
            const uint32_t a = r * stride + s;
            const uint32_t b = a + stride;
            // Outward-facing counter-clockwise: up the profile, then around.
            d.indices.insert(d.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    return d;
}

// The rim vertices are the disc's own, not the side's, because their normals point along y.
// Texture coordinates map the disc to a circle filling the picture.
void AddDisc(MeshData& d, float radius, float height, bool facingUp, int segments) {
    const auto centre = static_cast<uint32_t>(d.positions.size());
    const glm::vec3 normal{0.0f, facingUp ? 1.0f : -1.0f, 0.0f};
    d.positions.push_back({0.0f, height, 0.0f});
    d.normals.push_back(normal);
    d.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * s / segments;
        d.positions.push_back({std::sin(a) * radius, height, std::cos(a) * radius});
        d.normals.push_back(normal);
        d.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + s;
        if (facingUp) {
            d.indices.insert(d.indices.end(), {centre, a, a + 1});
        } else {
            d.indices.insert(d.indices.end(), {centre, a + 1, a});
        }
    }
}

}  // namespace

namespace Primitives {

MeshData Box() {
    MeshData d;
    const float h = 0.5f;
    AddQuad(d, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // front, towards -z
    AddQuad(d, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // back
    AddQuad(d, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // left
    AddQuad(d, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // right
    AddQuad(d, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});    // top
    AddQuad(d, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});  // bottom
    return d;
}

MeshData Sphere(int segments, int rings) {
    std::vector<glm::vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        const float a = -glm::half_pi<float>() + glm::pi<float>() * r / rings;
        profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    std::vector<glm::vec2> normals = profile;
    for (glm::vec2& n : normals) {
        // At the poles rounding can leave the radius a hair below zero; the nudge keeps the
        // normal's radial part positive.
        n = glm::normalize(n + glm::vec2(1e-6f, 0.0f));
    }
    return Lathe(profile, normals, segments);
}

// Two quarter circles, each of rings + 1 rows, centred at heights -0.5 and 0.5. The straight part
// needs no rows of its own: Lathe joins the last row of the lower one to the first of the upper.
// With 8 rings that makes 18 rows, from -1 to 1 in height.
MeshData Capsule(int segments, int rings) {
    std::vector<glm::vec2> profile;
    std::vector<glm::vec2> normals;
    const float radius = 0.5f;
    const float half = 0.5f;  // half the cylinder part: total height 2
    for (int r = 0; r <= rings; ++r) {
        const float a = -glm::half_pi<float>() + glm::half_pi<float>() * r / rings;
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
        normals.push_back({std::cos(a) + 1e-6f, std::sin(a)});
    }
    for (int r = 0; r <= rings; ++r) {
        const float a = glm::half_pi<float>() * r / rings;
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
        normals.push_back({std::cos(a) + 1e-6f, std::sin(a)});
    }
    return Lathe(profile, normals, segments);
}

MeshData Cylinder(int segments) {
    MeshData d = Lathe({{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}}, segments);
    AddDisc(d, 0.5f, 1.0f, true, segments);
    AddDisc(d, 0.5f, -1.0f, false, segments);
    return d;
}

MeshData Cone(int segments) {
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    // The tip is a whole row of vertices at radius 0, each with the normal of its own direction; a
    // single shared tip could hold only one.
    MeshData d = Lathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, {n, n}, segments);
    AddDisc(d, 0.5f, -0.5f, false, segments);
    return d;
}

// Ten units a side, facing up. Quads share no vertices, so 10 divisions give steps of 1 unit and
// 400 vertices.
MeshData Plane(int divisions) {
    MeshData d;
    const float size = 10.0f;
    const float step = size / divisions;
    for (int z = 0; z < divisions; ++z) {
        for (int x = 0; x < divisions; ++x) {
            const glm::vec3 origin{-size / 2 + x * step, 0.0f, -size / 2 + z * step};
            const auto base = static_cast<uint32_t>(d.positions.size());
            AddQuad(d, origin, {step, 0, 0}, {0, 0, step}, {0, 1, 0});
            // Texture coordinates span the whole plane once.
            for (uint32_t i = base; i < base + 4; ++i) {
                // Replaces the 0 to 1 per quad that AddQuad wrote: x = -5 becomes 0, x = 0 becomes
                // 0.5 and x = 5 becomes 1.
                d.uvs[i] = {(d.positions[i].x + size / 2) / size,
                            (d.positions[i].z + size / 2) / size};
            }
        }
    }
    return d;
}

MeshData Quad() {
    MeshData d;
    AddQuad(d, {-0.5f, -0.5f, 0.0f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    return d;
}

// Replaces the normals with averages over the triangles that share each vertex by index. Copies of
// a vertex at the same place are not joined, so hard edges stay hard.
void ComputeNormals(MeshData& d) {
    d.normals.assign(d.positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        const glm::vec3& a = d.positions[d.indices[i]];
        const glm::vec3& b = d.positions[d.indices[i + 1]];
        const glm::vec3& c = d.positions[d.indices[i + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);  // length weights by area
        for (size_t k = 0; k < 3; ++k) {
            d.normals[d.indices[i + k]] += face;
        }
    }
    for (glm::vec3& n : d.normals) {
        const float length = glm::length(n);
        // Vertices in no triangle, or whose faces cancel out, get straight up instead of a
        // division by zero.
        n = length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

}  // namespace Primitives
