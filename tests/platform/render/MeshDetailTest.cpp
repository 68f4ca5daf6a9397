#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"

namespace {

float RadiusAbout(const glm::vec3& p) {
    return std::sqrt(p.x * p.x + p.z * p.z);
}

// How far, as a share of its radius, the outline of a round shape's widest ring falls inside
// the true circle: the edges between neighbouring vertices of the ring sag most at their middle.
float RingSag(const Mesh& mesh) {
    const MeshData& d = mesh.Data();
    float widest = 0.0f;
    for (const glm::vec3& p : d.positions) {
        widest = std::max(widest, RadiusAbout(p));
    }
    float deepest = widest;
    for (size_t i = 0; i < d.indices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const glm::vec3 a = d.positions[d.indices[i + k]];
            const glm::vec3 b = d.positions[d.indices[i + (k + 1) % 3]];
            const bool onRing = std::abs(RadiusAbout(a) - widest) < 1e-4f &&
                                std::abs(RadiusAbout(b) - widest) < 1e-4f &&
                                std::abs(a.y - b.y) < 1e-4f && glm::distance(a, b) > 1e-4f;
            if (onRing) {
                deepest = std::min(deepest, RadiusAbout((a + b) * 0.5f));
            }
        }
    }
    return (widest - deepest) / widest;
}

// Whatever version is chosen for a size on screen, its outline stays within about a pixel of
// the curve it stands for; the finest version only has to hold up to the sizes a phone's
// screen gives a part of a character or a prop.
TEST(MeshDetailTest, EveryChosenVersionKeepsItsOutlineWithinAPixel) {
    for (const char* shape : {"Sphere", "Capsule", "Cylinder", "Cone"}) {
        const std::shared_ptr<Mesh> mesh = Mesh::Find(shape);
        ASSERT_NE(mesh, nullptr) << shape;
        for (float pixels = 1.0f; pixels <= 110.0f; pixels += 0.5f) {
            const Mesh& chosen = mesh->ForScreenRadius(pixels);
            EXPECT_LE(RingSag(chosen) * pixels, 1.05f)
                << shape << " at " << pixels << " pixels: " << chosen.TriangleCount()
                << " triangles";
        }
        EXPECT_LE(mesh->ForScreenRadius(4.0f).TriangleCount(), mesh->TriangleCount() / 4)
            << shape << ": small ones are drawn much coarser";
    }
}

struct RoundCase {
    const char* shape;
    glm::vec3 scale;
    float radius;
};

// The size that picks the detail is the radius of the curves, not of the whole shape: a long
// thin limb is as round as its girth, and a cylinder's straight sides need no detail at all.
TEST(MeshDetailTest, TheRoundRadiusIsTheCurvesNotTheLength) {
    const RoundCase cases[] = {
        {"Sphere", {0.3f, 0.33f, 0.3f}, 0.165f},
        {"Capsule", {0.12f, 0.16f, 0.12f}, 0.08f},  // caps stretched along the limb
        {"Capsule", {0.4f, 0.1f, 0.4f}, 0.2f},      // a flat one: its girth
        {"Cylinder", {0.2f, 3.0f, 0.2f}, 0.1f},
        {"Cone", {0.6f, 2.0f, 0.4f}, 0.3f},
        {"Box", {5.0f, 5.0f, 5.0f}, 0.0f},  // no coarser versions, nothing to choose
    };
    const glm::mat4 turned =
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 1.0f, -2.0f)), 0.7f,
                    glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f)));
    for (const RoundCase& c : cases) {
        const std::shared_ptr<Mesh> mesh = Mesh::Find(c.shape);
        ASSERT_NE(mesh, nullptr) << c.shape;
        const glm::mat4 placed = glm::scale(glm::mat4(1.0f), c.scale);
        EXPECT_NEAR(mesh->RoundRadius(placed), c.radius, 1e-5f) << c.shape;
        EXPECT_NEAR(mesh->RoundRadius(turned * placed), c.radius, 1e-5f)
            << c.shape << ": moving or turning it changes nothing";
    }
}

// A shadow's outline is soft: its stand-in follows the size in the map's texels, but a large
// caster never costs the map more than the first coarser version.
TEST(MeshDetailTest, AShadowStandInFollowsTexelsAndIsNeverTheFinestShape) {
    for (const char* shape : {"Sphere", "Capsule", "Cylinder", "Cone"}) {
        Mesh& mesh = *Mesh::Find(shape);
        Mesh& first = mesh.ShadowProxy(1e6f);
        EXPECT_NE(&first, &mesh) << shape;
        EXPECT_EQ(&first, &mesh.ShadowProxy(1000.0f)) << shape;
        EXPECT_EQ(&mesh.ShadowProxy(2.0f), &mesh.ForScreenRadius(2.0f)) << shape;
        EXPECT_LT(mesh.ShadowProxy(2.0f).TriangleCount(), first.TriangleCount()) << shape;
    }
    Mesh& box = *Mesh::Find("Box");
    EXPECT_EQ(&box.ShadowProxy(2.0f), &box);
}

}  // namespace
