/*
 * Makes meshes from raw vertex data, built-in shapes or JSON files, and draws them with OpenGL.
 * Built-in shapes and files both end in FromData, which evens out the vertex arrays and works out
 * bounds, flatness and triangle runs on the CPU. The GPU buffers are made by the first draw that
 * has something to show, so a mesh can be built without a GL context but not drawn without one.
 * Round built-in shapes also own coarser meshes, chosen by the size they cover.
 */
#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/render/Window.h"
#include "platform/resources/BoundedJson.h"
#include "platform/resources/ResourceLoader.h"

namespace {

// One vertex as it lies in the GPU buffer. Upload passes the offsets and the size of this struct
// to GL, so a new or reordered member needs its attribute call changed too.
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Reads a flat list of numbers as vectors of N: with N = 3, six numbers make two vectors and seven
// are refused. A missing member counts as success and leaves the output empty, so the caller
// decides what is required. On failure the output may hold the vectors read so far.
template <class Vec, int N>
bool ReadVectors(const nlohmann::json& json, const char* member, std::vector<Vec>& out,
                 std::string& error) {
    const auto it = json.find(member);
    if (it == json.end()) {
        return true;
    }
    if (!it->is_array() || it->size() % N != 0) {
        error = std::string("'") + member + "' must be a list of numbers, " + std::to_string(N) +
                " per vertex";
        return false;
    }
    for (size_t i = 0; i < it->size(); i += N) {
        Vec v{};
        for (int c = 0; c < N; ++c) {
            const nlohmann::json& number = (*it)[i + c];
            // Checked first because get would throw on a string or an object.
            if (!number.is_number()) {
                error = std::string("'") + member + "' holds something that is not a number";
                return false;
            }
            v[c] = number.get<float>();
        }
        out.push_back(v);
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::FromData(std::string name, MeshData data) {
    static uint64_t meshesMade = 0;
    std::shared_ptr<Mesh> mesh(new Mesh());
    mesh->name = std::move(name);
    mesh->serial = ++meshesMade;
    // Any mismatch in count, not just an empty list, has the normals computed anew. This must come
    // before the flatness test below, which compares them.
    if (data.normals.size() != data.positions.size()) {
        Primitives::ComputeNormals(data);
    }
    // Pads with zeros or cuts the surplus, as Upload reads one uv for every position.
    data.uvs.resize(data.positions.size(), glm::vec2(0.0f));
    if (!data.positions.empty()) {
        // Starting from a real vertex keeps the origin out of the box: x values from 4 to 6 give 4
        // to 6, where a start at zero would give 0 to 6. A mesh without vertices keeps zero
        // bounds.
        mesh->boundsMin = mesh->boundsMax = data.positions.front();
        for (const glm::vec3& p : data.positions) {
            mesh->boundsMin = glm::min(mesh->boundsMin, p);
            mesh->boundsMax = glm::max(mesh->boundsMax, p);
        }
    }
    // Indices past the vertices are left to the draw to refuse; they make no face flat.
    mesh->flatFaces = !data.indices.empty();
    // Stops at the first triangle that is not flat. The range tests stand before the reads they
    // guard, and the comparison is exact, so normals that differ by rounding alone count as not
    // flat.
    for (size_t i = 0; i + 2 < data.indices.size() && mesh->flatFaces; i += 3) {
        const uint32_t a = data.indices[i];
        const uint32_t b = data.indices[i + 1];
        const uint32_t c = data.indices[i + 2];
        mesh->flatFaces = a < data.normals.size() && b < data.normals.size() &&
                          c < data.normals.size() && data.normals[a] == data.normals[b] &&
                          data.normals[a] == data.normals[c];
    }
    // Runs of a row of a plane's cells each; a mesh with an index past its vertices has none
    // and is always drawn whole.
    constexpr size_t kRunIndices = 60;
    const bool indicesValid =
        std::all_of(data.indices.begin(), data.indices.end(),
                    [&](uint32_t index) { return index < data.positions.size(); });
    for (size_t first = 0; indicesValid && first + 2 < data.indices.size(); first += kRunIndices) {
        // The last run takes what is left, cut to whole triangles: 150 indices make runs of 60, 60
        // and 30.
        const size_t count = std::min(kRunIndices, (data.indices.size() - first) / 3 * 3);
        TriangleRun run{static_cast<int>(first), static_cast<int>(count),
                        data.positions[data.indices[first]], data.positions[data.indices[first]]};
        for (size_t k = first; k < first + count; ++k) {
            run.low = glm::min(run.low, data.positions[data.indices[k]]);
            run.high = glm::max(run.high, data.positions[data.indices[k]]);
        }
        mesh->runs.push_back(run);
    }
    // Moved only now, because all the steps above still read the arrays.
    mesh->data = std::move(data);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Find(const std::string& nameOrPath) {
    // The slash alone decides: a name without one is looked up among the built-in shapes, even if
    // an asset has that name.
    if (nameOrPath.find('/') != std::string::npos) {
        return ResourceLoader::Load<Mesh>(nameOrPath);
    }
    // Shared, made once per process.
    static std::map<std::string, std::shared_ptr<Mesh>> builtins;
    if (auto it = builtins.find(nameOrPath); it != builtins.end()) {
        return it->second;
    }
    static const std::map<std::string, MeshData (*)()> makers = {
        {"Box", [] { return Primitives::Box(); }},
        {"Sphere", [] { return Primitives::Sphere(); }},
        {"Capsule", [] { return Primitives::Capsule(); }},
        {"Cylinder", [] { return Primitives::Cylinder(); }},
        {"Cone", [] { return Primitives::Cone(); }},
        {"Plane", [] { return Primitives::Plane(); }},
        {"Quad", [] { return Primitives::Quad(); }},
    };
    // Coarser versions of the round shapes, with the on-screen radius below which each is used:
    // at a few dozen pixels a sixteen-sided outline looks as round as a thirty-two-sided one.
    // Each limit keeps the outline within about a pixel of the true curve (an n-sided outline
    // of radius r strays r (1 - cos(180 / n)) from it: 48 pixels for 16 sides, 28 for 12, 12
    // for 8). The radius is the curved part's (see RoundRadius), half its size along each axis
    // here.
    using Detail = std::pair<float, MeshData (*)()>;
    // The half extent is zero along an axis that adds no roundness, so stretching a cylinder or
    // cone in height does not call for a finer outline. The limits must run from largest to
    // smallest, as ForScreenRadius relies on that order.
    struct RoundShape {
        glm::vec3 roundHalfExtents;
        std::vector<Detail> coarser;
    };
    static const std::map<std::string, RoundShape> roundShapes = {
        {"Sphere",
         {{0.5f, 0.5f, 0.5f},
          {{48.0f, [] { return Primitives::Sphere(16, 8); }},
           {12.0f, [] { return Primitives::Sphere(8, 6); }}}}},
        {"Capsule",
         {{0.5f, 0.5f, 0.5f},
          {{28.0f, [] { return Primitives::Capsule(12, 4); }},
           {12.0f, [] { return Primitives::Capsule(8, 2); }}}}},
        {"Cylinder",
         {{0.5f, 0.0f, 0.5f},
          {{48.0f, [] { return Primitives::Cylinder(16); }},
           {12.0f, [] { return Primitives::Cylinder(8); }}}}},
        {"Cone",
         {{0.5f, 0.0f, 0.5f},
          {{48.0f, [] { return Primitives::Cone(16); }},
           {12.0f, [] { return Primitives::Cone(8); }}}}},
    };
    const auto maker = makers.find(nameOrPath);
    // A failure is not remembered, so each further request for the unknown name logs again.
    if (maker == makers.end()) {
        Log::Error("Mesh '" + nameOrPath +
                   "': no such built-in shape (Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad) "
                   "and not a resource path (Meshes/Name)");
        return nullptr;
    }
    auto mesh = FromData(nameOrPath, maker->second());
    mesh->solidRectangle = nameOrPath == "Plane";  // its quads tile it, all facing up
    if (const auto round = roundShapes.find(nameOrPath); round != roundShapes.end()) {
        mesh->roundHalfExtents = round->second.roundHalfExtents;
        for (const Detail& detail : round->second.coarser) {
            mesh->coarser.push_back({detail.first, FromData(nameOrPath, detail.second())});
        }
    }
    builtins[nameOrPath] = mesh;
    return mesh;
}

// Everything is read into a local and moved out at the end, so a failed parse leaves the caller's
// data as it was.
bool Mesh::Parse(const std::string& text, MeshData& out, std::string& error) {
    const nlohmann::json json = BoundedJson::Parse(text);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return false;
    }
    MeshData data;
    if (!ReadVectors<glm::vec3, 3>(json, "positions", data.positions, error) ||
        !ReadVectors<glm::vec3, 3>(json, "normals", data.normals, error) ||
        !ReadVectors<glm::vec2, 2>(json, "uvs", data.uvs, error)) {
        return false;
    }
    const auto indices = json.find("indices");
    // The test for empty positions also catches a file without that member, which ReadVectors lets
    // pass.
    if (data.positions.empty() || indices == json.end() || !indices->is_array() ||
        indices->empty() || indices->size() % 3 != 0) {
        error = "needs 'positions' and 'indices' (three per triangle)";
        return false;
    }
    for (const nlohmann::json& index : *indices) {
        // Negative numbers and fractions are not unsigned and fail here. The comparison is made in
        // 64 bits: 4294967296 cut to 32 bits would become 0 and pass as a valid vertex.
        if (!index.is_number_unsigned() || index.get<uint64_t>() >= data.positions.size()) {
            error =
                "an index is not a vertex number below " + std::to_string(data.positions.size());
            return false;
        }
        data.indices.push_back(index.get<uint32_t>());
    }
    // Stricter than FromData, which would quietly replace the normals: a wrong count in a file is
    // reported, while an absent list is left for FromData to fill.
    if (!data.normals.empty() && data.normals.size() != data.positions.size()) {
        error = "'normals' must have one entry per position";
        return false;
    }
    if (!data.uvs.empty() && data.uvs.size() != data.positions.size()) {
        error = "'uvs' must have one entry per position";
        return false;
    }
    out = std::move(data);
    return true;
}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& resourcePath) {
    const std::string file = ResourceLoader::FilePath(resourcePath, ".mesh");
    std::string text;
    if (file.empty() || !ResourceLoader::ReadText(file, text)) {
        Log::Error(resourcePath + ": no mesh at " + ResourceLoader::Root() + "/" + resourcePath +
                   ".mesh");
        return nullptr;
    }
    MeshData data;
    std::string error;
    if (!Parse(text, data, error)) {
        Log::Error(resourcePath + ": bad mesh file " + file + ": " + error);
        return nullptr;
    }
    return FromData(resourcePath, std::move(data));
}

// Interleaves the three arrays into one buffer. It relies on FromData having made them equally
// long, and on its callers running it only while vertexArray is 0, since it makes new GL objects
// each time.
void Mesh::Upload() {
    std::vector<Vertex> vertices(data.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {data.positions[i], data.normals[i], data.uvs[i]};
    }
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    // Bound before the rest because the vertex array records the index buffer and the attribute
    // layout. That is why a draw later binds nothing but the vertex array.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Position, normal and uv take locations 0, 1 and 2, and shaders that draw meshes must read
    // them there. The last argument of each pointer call is a byte offset into the bound buffer,
    // not an address.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Unbound so that a later index buffer binding does not end up recorded in this mesh's vertex
    // array.
    glBindVertexArray(0);
}

void Mesh::Draw() {
    DrawCopies(1);
}

void Mesh::DrawIndices(int firstIndex, int count) {
    // A range that reaches past the end is dropped whole, not shortened. The signs are tested
    // before the casts, which would turn a negative number into a huge one, and the sum is taken
    // as size_t so that it does not overflow an int.
    if (data.indices.empty() || count <= 0 || firstIndex < 0 ||
        static_cast<size_t>(firstIndex) + static_cast<size_t>(count) > data.indices.size()) {
        return;
    }
    if (vertexArray == 0) {
        Upload();
    }
    glBindVertexArray(vertexArray);
    // GL wants the start in bytes: index 60 begins at byte 240.
    glDrawElements(
        GL_TRIANGLES, count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<size_t>(firstIndex) * sizeof(uint32_t)));
}

void Mesh::DrawCopies(int copies) {
    if (data.indices.empty() || copies <= 0) {
        return;
    }
    if (vertexArray == 0) {
        Upload();
    }
    glBindVertexArray(vertexArray);
    // The plain call suits one copy, as gl_InstanceID is 0 there too and the shader sees the first
    // copy.
    if (copies == 1) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data.indices.size()), GL_UNSIGNED_INT,
                       nullptr);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(data.indices.size()),
                                GL_UNSIGNED_INT, nullptr, copies);
    }
}

// Later matches replace earlier ones, so the coarsest level that still fits wins. For the sphere,
// 60 pixels keep the full shape, 30 choose the 16-sided one, and 10 pass both limits and end at
// the 8-sided one. Exactly 48 keeps the full shape. The returned mesh is owned by this one and
// must not outlive it.
Mesh& Mesh::ForScreenRadius(float pixels) {
    Mesh* chosen = this;
    for (const Coarser& level : coarser) {
        if (pixels < level.belowPixels) {
            chosen = level.mesh.get();
        }
    }
    return *chosen;
}

float Mesh::RoundRadius(const glm::mat4& model) const {
    if (coarser.empty()) {
        return 0.0f;  // nothing to choose between: spared for every mesh of every frame
    }
    // The length of each of the first three columns is the scale along that axis. A cylinder
    // scaled by (2, 10, 2) gives 1, 0 and 1, so its radius is 1 whatever its height.
    return std::max({glm::length(glm::vec3(model[0])) * roundHalfExtents.x,
                     glm::length(glm::vec3(model[1])) * roundHalfExtents.y,
                     glm::length(glm::vec3(model[2])) * roundHalfExtents.z});
}

Mesh& Mesh::ShadowProxy(float texels) {
    if (coarser.empty()) {
        return *this;
    }
    // Above the first limit ForScreenRadius would return the full mesh, so that case is answered
    // here: a sphere over 100 texels uses its 16-sided version, one over 10 the 8-sided.
    return texels < coarser.front().belowPixels ? ForScreenRadius(texels) : *coarser.front().mesh;
}

Mesh::~Mesh() {
    // Deleting GL objects needs a context, and the built-in shapes sit in a static map that can
    // outlive the window. A zero vertexArray means nothing was uploaded.
    if (vertexArray != 0 && Window::Current() != nullptr) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
}
