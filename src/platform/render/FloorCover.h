#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>

#include "platform/render/ScreenRect.h"

class Mesh;
struct FrameContext;

// The rows of the target that an opaque solid rectangle (a floor) fills from edge to edge, in
// front of the far plane, and the plane it lies in. Whatever lies wholly behind that plane as
// the eye sees it, and the far plane itself, is hidden in those rows: drawing it there only
// costs depth tests that all fail.
struct FloorCover {
    glm::vec4 plane{0.0f};  // normal towards the eye's side, and offset: dot(normal, p) + w
    int rowLow = 0;         // [rowLow, rowHigh), counted from the bottom as GL does
    int rowHigh = 0;

    // Null when the rectangle spans no whole row or is seen from the side it does not face.
    static std::optional<FloorCover> Of(const Mesh& mesh, const glm::mat4& model, bool bothSides,
                                        const FrameContext& frame);
    // Whether a world box lies wholly behind the plane, far enough for the depth test to tell.
    bool Hides(const glm::vec3& low, const glm::vec3& high) const;
    // The area without the covered rows where they take one end of it (or all of it); rows in
    // its middle are left, as a rectangle cannot lose them.
    PixelRect Trim(const PixelRect& area) const;
};
