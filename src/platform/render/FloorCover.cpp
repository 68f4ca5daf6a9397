#include "platform/render/FloorCover.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RenderPasses.h"

namespace {

// A box this far behind the plane at least: the depth buffer tells it from the floor at any
// distance the far plane allows.
constexpr float kBehindMargin = 0.05f;
// Hits nearer the far plane than this (in normalised depth) are not trusted to win against it.
constexpr double kFarMargin = 1e-4;

}  // namespace

std::optional<FloorCover> FloorCover::Of(const Mesh& mesh, const glm::mat4& model, bool bothSides,
                                         const FrameContext& frame) {
    if (!mesh.SolidRectangle()) {
        return std::nullopt;
    }
    const glm::dmat4 toWorld(model);
    const glm::dmat4 toLocal = glm::inverse(toWorld);
    const glm::dmat4 viewProj(frame.viewProj);
    const glm::dmat4 toScene = glm::inverse(viewProj);
    const glm::dvec3 low(mesh.BoundsMin());
    const glm::dvec3 high(mesh.BoundsMax());
    const glm::dvec3 origin(toWorld * glm::dvec4(0.0, low.y, 0.0, 1.0));
    // The side the faces are drawn from: a mirroring transform turns their winding over.
    glm::dvec3 normal = glm::transpose(glm::inverse(glm::dmat3(toWorld))) * glm::dvec3(0, 1, 0);
    if (glm::determinant(glm::dmat3(toWorld)) < 0.0) {
        normal = -normal;
    }
    normal = glm::normalize(normal);
    const glm::dvec2 size(frame.targetSize);
    // Whether the ray through a point of the screen meets the rectangle within the depth range,
    // coming from the side it faces (or either, for a two-sided one). The side seen is the
    // same along a row's rays, so the plane is turned towards it afterwards.
    int facing = 0;
    const auto meets = [&](double x, double y) {
        const glm::dvec2 ndc = glm::dvec2(x, y) / size * 2.0 - 1.0;
        const glm::dvec4 nearH = toScene * glm::dvec4(ndc, -1.0, 1.0);
        const glm::dvec4 farH = toScene * glm::dvec4(ndc, 1.0, 1.0);
        const glm::dvec3 nearPoint = glm::dvec3(nearH) / nearH.w;
        const glm::dvec3 farPoint = glm::dvec3(farH) / farH.w;
        const double nearSide = glm::dot(nearPoint - origin, normal);
        const double farSide = glm::dot(farPoint - origin, normal);
        const int side = nearSide > 0.0 && farSide < 0.0   ? 1
                         : nearSide < 0.0 && farSide > 0.0 ? -1
                                                           : 0;
        if (side == 0 || (side < 0 && !bothSides) || (facing != 0 && side != facing)) {
            return false;
        }
        const glm::dvec3 hit =
            nearPoint + (farPoint - nearPoint) * (nearSide / (nearSide - farSide));
        const glm::dvec4 clip = viewProj * glm::dvec4(hit, 1.0);
        const double depth = clip.z / clip.w;
        if (depth <= -1.0 + kFarMargin || depth >= 1.0 - kFarMargin) {
            return false;
        }
        const glm::dvec3 local(toLocal * glm::dvec4(hit, 1.0));
        if (local.x < low.x || local.x > high.x || local.z < low.z || local.z > high.z) {
            return false;
        }
        facing = side;
        return true;
    };
    // A row is covered when the points a pixel beyond either end of the screen, half a pixel
    // below and above its pixels' centres, all see the rectangle: its picture on screen is
    // convex, so it then holds every centre of the row with room for the rasteriser's rounding.
    const int rows = frame.targetSize.y;
    std::vector<char> lineSeen(static_cast<size_t>(rows) + 2);
    for (int line = 0; line <= rows + 1; ++line) {  // at height line - 0.5
        const double y = line - 0.5;
        lineSeen[static_cast<size_t>(line)] = meets(-1.0, y) && meets(size.x + 1.0, y);
    }
    FloorCover cover;
    cover.rowLow = -1;
    for (int row = 0; row < rows; ++row) {
        const bool covered =
            lineSeen[static_cast<size_t>(row)] && lineSeen[static_cast<size_t>(row) + 2];
        if (covered && cover.rowLow < 0) {
            cover.rowLow = row;
        }
        if (covered) {
            cover.rowHigh = row + 1;
        } else if (cover.rowLow >= 0) {
            break;  // the covered rows are one run: the picture is convex
        }
    }
    if (cover.rowLow < 0) {
        return std::nullopt;
    }
    const glm::dvec3 towardsEye = normal * static_cast<double>(facing);
    cover.plane =
        glm::vec4(glm::vec3(towardsEye), static_cast<float>(-glm::dot(towardsEye, origin)));
    return cover;
}

bool FloorCover::Hides(const glm::vec3& low, const glm::vec3& high) const {
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y,
                               i & 4 ? high.z : low.z};
        if (glm::dot(glm::vec3(plane), corner) + plane.w > -kBehindMargin) {
            return false;
        }
    }
    return true;
}

PixelRect FloorCover::Trim(const PixelRect& area) const {
    PixelRect trimmed = area;
    if (rowLow <= area.y0 && rowHigh > area.y0) {
        trimmed.y0 = rowHigh;
    }
    if (rowHigh >= area.y1 && rowLow < area.y1) {
        trimmed.y1 = rowLow;
    }
    return trimmed;
}
