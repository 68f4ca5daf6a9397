#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Triangles with a normal and a texture coordinate per vertex, kept on the CPU (for bounds and
// tests) and on the GPU.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
};

class Mesh {
public:
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> FromData(std::string name, MeshData data);

    // A built-in shape by name (Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad) or a mesh
    // asset by resource path ("Meshes/Rock"); null with an error line otherwise.
    static std::shared_ptr<Mesh> Find(const std::string& nameOrPath);

    // For the ResourceLoader: assets/<path>.mesh, a JSON object
    //   { "positions": [x, y, z, ...], "indices": [a, b, c, ...],
    //     "normals": [x, y, z, ...], "uvs": [u, v, ...] }
    // with normals and uvs optional (normals are then averaged from the faces, uvs are zero).
    static std::shared_ptr<Mesh> LoadAsset(const std::string& resourcePath);
    // Parses the text of a mesh file; null with the problem in error.
    static bool Parse(const std::string& text, MeshData& out, std::string& error);

    const std::string& Name() const { return name; }
    // Differs for every mesh the process makes: a mesh made where a freed one was is told apart.
    uint64_t Serial() const { return serial; }
    const MeshData& Data() const { return data; }
    glm::vec3 BoundsMin() const { return boundsMin; }
    glm::vec3 BoundsMax() const { return boundsMax; }

    // Binds the vertex array and draws every triangle; uploads on first use.
    void Draw();
    // The same, `copies` times in one call (the shader places each copy).
    void DrawCopies(int copies);
    // Once, only the indices [firstIndex, firstIndex + count).
    void DrawIndices(int firstIndex, int count);
    // Runs of consecutive triangles with their bounds in the mesh's own space, for drawing
    // only the part of a mesh that can fall inside a piece of the screen.
    struct TriangleRun {
        int firstIndex;
        int indexCount;
        glm::vec3 low;
        glm::vec3 high;
    };
    const std::vector<TriangleRun>& TriangleRuns() const { return runs; }
    int TriangleCount() const { return static_cast<int>(data.indices.size() / 3); }
    // Every triangle's three normals are the same (boxes, planes): its lighting is the same
    // all over each face.
    bool FlatFaces() const { return flatFaces; }
    // The whole of its box's rectangle in the x-z plane, without holes, facing +y (the built-in
    // plane): from the side it faces, it hides every pixel it spans on screen.
    bool SolidRectangle() const { return solidRectangle; }

    // The version of this shape to draw when its round part's radius (RoundRadius) covers
    // `pixels` on screen: round built-in shapes have coarser stand-ins for when they are small;
    // every other mesh is always itself.
    Mesh& ForScreenRadius(float pixels);
    // The largest radius of the curves the stand-ins approximate, in the world, for this shape
    // placed by `model`: a capsule's is its caps' (a long thin limb is as round as its girth,
    // not as its length), a cylinder's or a cone's its cross-section's, since their sides are
    // straight; 0 for a mesh without stand-ins.
    float RoundRadius(const glm::mat4& model) const;
    // The stand-in for the shadow map when the round part's radius covers `texels` of it, as
    // ForScreenRadius chooses but never finer than the first stand-in: a shadow needs only the
    // outline, and a soft one.
    Mesh& ShadowProxy(float texels);

private:
    Mesh() = default;
    void Upload();

    std::string name;
    uint64_t serial = 0;
    MeshData data;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    bool flatFaces = false;
    bool solidRectangle = false;
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    struct Coarser {
        float belowPixels;  // used when RoundRadius covers fewer pixels than this
        std::shared_ptr<Mesh> mesh;
    };
    std::vector<Coarser> coarser;      // finest first
    glm::vec3 roundHalfExtents{0.0f};  // of the curved part, along each of its own axes
    std::vector<TriangleRun> runs;
};

// The built-in shapes, each of unit size centred on the origin (the plane is 10 x 10 units on
// the ground, facing up; the quad 1 x 1 facing -z, towards a camera looking along +z).
namespace Primitives {
MeshData Box();
MeshData Sphere(int segments = 32, int rings = 16);
MeshData Capsule(int segments = 24, int rings = 8);  // height 2, radius 0.5, along y
MeshData Cylinder(int segments = 32);                // height 2, radius 0.5, along y
MeshData Cone(int segments = 32);                    // height 1, base radius 0.5, apex up
MeshData Plane(int divisions = 10);
MeshData Quad();
// Normals averaged from the faces around each vertex.
void ComputeNormals(MeshData& data);
}  // namespace Primitives
