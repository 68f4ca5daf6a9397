/*
 * Checks the geometry of the built-in shapes, the readers of mesh and material JSON, and which
 * material a renderer ends up drawing with. Most tests walk a table of cases and pass the case's
 * name or text along, so a failure says which row broke. Geometry is examined as raw MeshData from
 * Primitives, or through a Mesh found by name or built from altered data. Parsers report through
 * an error string, while lookups and loads that fail report to the log, which a Log::Capture has
 * to be watching beforehand. The asset root is shared by the loader's users, so a test that moves
 * it must put it back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace {

struct ShapeCase {
    const char* name;
    MeshData (*make)();
};

// Every triangle of a closed convex shape faces away from its centre, with the winding the
// renderer culls by: (b - a) x (c - a) points outward.
TEST(PrimitivesTest, EveryTriangleFacesOutward) {
    // The lambdas capture nothing, so each converts to the plain function pointer that ShapeCase
    // holds.
    const ShapeCase cases[] = {
        {"Box", [] { return Primitives::Box(); }},
        {"Sphere", [] { return Primitives::Sphere(); }},
        {"Capsule", [] { return Primitives::Capsule(); }},
        {"Cylinder", [] { return Primitives::Cylinder(); }},
        {"Cone", [] { return Primitives::Cone(); }},
    };
    for (const ShapeCase& c : cases) {
        const MeshData d = c.make();
        ASSERT_EQ(d.indices.size() % 3, 0u) << c.name;
        int inward = 0;
        for (size_t i = 0; i < d.indices.size(); i += 3) {
            const glm::vec3 a = d.positions[d.indices[i]];
            const glm::vec3 b = d.positions[d.indices[i + 1]];
            const glm::vec3 cc = d.positions[d.indices[i + 2]];
            const glm::vec3 face = glm::cross(b - a, cc - a);
            // The cross product's length is twice the triangle's area, so near zero the sign of
            // the dot product below would be rounding noise rather than a winding.
            if (glm::length(face) < 1e-9f) {
                continue;  // the degenerate slivers at a pole
            }
            // The shapes are centred on the origin, so a triangle's centroid doubles as the
            // direction outward. A top face at y = 0.5 with its cross product along +y gives a
            // positive dot product and adds 0; wound the other way it gives a negative one and
            // adds 1.
            inward += glm::dot(face, (a + b + cc) / 3.0f) < 0.0f;
        }
        EXPECT_EQ(inward, 0) << c.name;
        // Normals point outward too, and have unit length.
        for (size_t v = 0; v < d.positions.size(); ++v) {
            EXPECT_NEAR(glm::length(d.normals[v]), 1.0f, 1e-3f) << c.name;
            // Zero is allowed, less a little rounding, because a normal may be at right angles to
            // the vertex's position without pointing inward.
            EXPECT_GE(glm::dot(d.normals[v], d.positions[v]), -1e-4f) << c.name;
        }
    }
    const MeshData plane = Primitives::Plane();
    for (const glm::vec3& n : plane.normals) {
        EXPECT_EQ(n, glm::vec3(0, 1, 0));
    }
}

// One text for Mesh::Parse with a fragment of the message it must give. A fragment is enough, so
// the rest of the wording can change freely.
struct MeshTextCase {
    const char* text;
    const char* error;  // empty when it parses
};

// Only meshes whose every face has one normal are lit per vertex; a rounded one lit that way
// would lose its shading across each face.
TEST(PrimitivesTest, BoxesAndPlanesHaveFlatFacesAndRoundShapesDoNot) {
    const std::pair<const char*, bool> cases[] = {
        {"Box", true},      {"Plane", true},     {"Quad", true},  {"Sphere", false},
        {"Capsule", false}, {"Cylinder", false}, {"Cone", false},
    };
    for (const auto& [shape, flat] : cases) {
        const std::shared_ptr<Mesh> mesh = Mesh::Find(shape);
        ASSERT_NE(mesh, nullptr) << shape;
        EXPECT_EQ(mesh->FlatFaces(), flat) << shape;
    }
    MeshData bent = Primitives::Plane();
    // 0.64 + 0.36 = 1, so the normal keeps its unit length and differs from the others of its face
    // only in direction. That alone must make the mesh count as not flat.
    bent.normals[0] = glm::vec3(0.0f, 0.8f, 0.6f);
    EXPECT_FALSE(Mesh::FromData("Bent", bent)->FlatFaces());
}

// A piece of a floor draws only the runs of triangles whose boxes reach it, so the runs must
// cover every index once, in order, and each box must hold its triangles; a mesh with an index
// past its vertices has none and is drawn whole.
TEST(PrimitivesTest, TriangleRunsCoverEveryIndexAndBoundTheirTriangles) {
    for (const char* shape : {"Plane", "Box", "Sphere", "Capsule"}) {
        const std::shared_ptr<Mesh> mesh = Mesh::Find(shape);
        ASSERT_NE(mesh, nullptr) << shape;
        const MeshData& data = mesh->Data();
        // The index at which the next run has to start. Comparing it with each run's firstIndex
        // catches gaps, overlaps and runs out of order, and its final value catches triangles left
        // off the end.
        int next = 0;
        for (const Mesh::TriangleRun& run : mesh->TriangleRuns()) {
            EXPECT_EQ(run.firstIndex, next) << shape;
            EXPECT_EQ(run.indexCount % 3, 0) << shape;
            for (int k = run.firstIndex; k < run.firstIndex + run.indexCount; ++k) {
                const glm::vec3& p = data.positions[data.indices[static_cast<size_t>(k)]];
                // The comparisons include equality, since the vertices that define a box lie
                // exactly on its sides. A plane's box also has no height at all.
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, run.low)) &&
                            glm::all(glm::lessThanEqual(p, run.high)))
                    << shape << " index " << k;
            }
            next += run.indexCount;
        }
        EXPECT_EQ(next, static_cast<int>(data.indices.size())) << shape;
    }
    EXPECT_EQ(Mesh::Find("Plane")->TriangleRuns().size(), 10u);  // a row of cells each
    MeshData broken = Primitives::Box();
    broken.indices[4] = 1000;
    EXPECT_TRUE(Mesh::FromData("Broken", broken)->TriangleRuns().empty());
}

TEST(MeshFileTest, ParsesOurFormatAndNamesWhatIsWrong) {
    const MeshTextCase cases[] = {
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2]})", ""},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "uvs": [0,0, 1,0, 0,1]})", ""},
        {"not json", "not a JSON object"},
        {R"({"positions": [0,0,0, 1,0], "indices": [0,1,2]})", "3 per vertex"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,3]})", "below 3"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1]})", "three per triangle"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,-2]})", "an index"},
        {R"({"positions": [0,0,"x", 1,0,0, 0,1,0], "indices": [0,1,2]})", "not a number"},
        {R"({"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "uvs": [0,0]})",
         "one entry per position"},
    };
    for (const MeshTextCase& c : cases) {
        MeshData data;
        std::string error;
        const bool ok = Mesh::Parse(c.text, data, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.text;
        // Searching for an empty string succeeds at position 0, so for the texts that parse this
        // line holds whatever error contains; the check on ok is the one that decides them.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(MeshFileTest, UnknownShapesAndMissingFilesAreErrorLines) {
    Log::Capture log;
    EXPECT_EQ(Mesh::Find("Torus"), nullptr);
    EXPECT_TRUE(log.ContainsError("Mesh 'Torus': no such built-in shape"));
    EXPECT_EQ(Mesh::Find("Meshes/Nothing"), nullptr);
    EXPECT_TRUE(log.ContainsError("Meshes/Nothing: no mesh at"));
    // Comparing shared pointers compares addresses, so this asks for the very same mesh and not
    // just an equal one.
    EXPECT_EQ(Mesh::Find("Box"), Mesh::Find("Box"));  // built-ins are shared
    auto wedge = Mesh::Find("Meshes/ShowcaseWedge");
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->BoundsMax().y, 1.0f);
}

struct MaterialCase {
    const char* text;
    const char* error;
};

TEST(MaterialFileTest, ParsesFieldsByNameAndRefusesUnknownOnes) {
    const MaterialCase cases[] = {
        {R"({"kind": "Water", "color": "#ff0000", "tiling": [2, 3], "waveHeight": 0.5})", ""},
        {R"({"kind": "Sky", "skyTop": [0, 0, 1, 1]})", ""},
        {R"({"colour": "#ff0000"})", "unknown member 'colour'"},
        {R"({"tiling": "big"})", "tiling"},
        {R"({"kind": "Chrome"})", "kind"},
        {"[1, 2]", "not a JSON object"},
    };
    for (const MaterialCase& c : cases) {
        // Declared inside the loop so that each case starts with an empty message and cannot match
        // one left by the case before.
        std::string error;
        auto material = Material::Parse(c.text, "Materials/Test", error);
        EXPECT_EQ(material != nullptr, std::string(c.error).empty()) << c.text << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    // The first case is parsed again to look at the values, as the loop only checks that it is
    // accepted. Keep the Water text first in the table.
    auto water = Material::Parse(cases[0].text, "Materials/Test", error);
    EXPECT_EQ(water->kind, Material::Kind::Water);
    EXPECT_EQ(water->tiling, glm::vec2(2, 3));
    // Six hex digits give no alpha, and the colour comes out opaque.
    EXPECT_EQ(water->color, glm::vec4(1, 0, 0, 1));
}

class MeshRendererTest : public WorldFixture {};

// The floor's tiling is set on one renderer's own instance; other floors keep theirs.
TEST_F(MeshRendererTest, AnInstanceChangesOneRendererOnly) {
    auto* first = &Create("Floor A").AddComponent<MeshRenderer>();
    auto* second = &Create("Floor B").AddComponent<MeshRenderer>();
    first->materials.push_back(AssetRef<Material>("Materials/ShowcaseFloor"));
    second->materials.push_back(AssetRef<Material>("Materials/ShowcaseFloor"));
    ASSERT_NE(first->SharedMaterial(0), nullptr);
    // Has to be asked before MaterialInstance is called, because from then on SharedMaterial of
    // the first renderer returns its own instance and the two differ.
    EXPECT_EQ(first->SharedMaterial(0), second->SharedMaterial(0));
    Material* own = first->MaterialInstance(0);
    own->tiling = {22.2f, 8.88f};
    EXPECT_EQ(first->MaterialInstance(0), own);  // made once
    EXPECT_EQ(first->SharedMaterial(0), own);    // and what the renderer draws with
    EXPECT_EQ(second->SharedMaterial(0)->tiling, glm::vec2(8, 8));
    // Loading by name again still gives the tiling of 8 by 8, so the change did not reach the
    // material that the loader hands out.
    EXPECT_EQ(ResourceLoader::Load<Material>("Materials/ShowcaseFloor")->tiling, glm::vec2(8, 8));
    // The renderer has one material, so slot 5 does not exist: the answer is null, not a new
    // instance.
    EXPECT_EQ(first->MaterialInstance(5), nullptr);
}

TEST_F(MeshRendererTest, AMaterialWhoseTextureIsMissingStillLoadsWithAnErrorLine) {
    TemporaryDirectory assets;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the loader reads it.
    std::ofstream(assets.File("Broken.material")) << R"({"texture": "Pictures/Nothing"})";
    ResourceLoader::SetRoot(assets.Path());
    Log::Capture log;
    auto material = ResourceLoader::Load<Material>("Broken");
    // Restored before the first ASSERT, which would leave the test on failure and let later tests
    // look for their assets in the temporary folder.
    ResourceLoader::SetRoot(STAGESTRIKE_ASSET_DIR);
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(material->texture.IsSet());
    EXPECT_TRUE(log.ContainsError("Broken: its texture 'Pictures/Nothing' did not load"));
}

}  // namespace
