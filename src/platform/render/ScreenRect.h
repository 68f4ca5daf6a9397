#pragma once

#include <array>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Where a box lands on screen: the bounds of its projection in normalized device coordinates,
// clamped to the screen, the part behind the eye cut away first so that a box around the eye
// covers the whole screen rather than wrapping around.
struct ScreenRect {
    glm::vec2 min{1.0f};
    glm::vec2 max{-1.0f};

    bool Empty() const { return min.x >= max.x || min.y >= max.y; }

    static ScreenRect OfCorners(const glm::mat4& viewProj, const std::array<glm::vec3, 8>& corners);
    // An axis-aligned box in world space.
    static ScreenRect OfBox(const glm::mat4& viewProj, const glm::vec3& boundsMin,
                            const glm::vec3& boundsMax);
    void Add(const ScreenRect& other);
};

// A rectangle of whole pixels of a target, origin at its bottom left as GL's scissor takes it.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;  // one past the last column
    int y1 = 0;

    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Contains(const PixelRect& other) const {
        return other.x0 >= x0 && other.y0 >= y0 && other.x1 <= x1 && other.y1 <= y1;
    }
    PixelRect Intersect(const PixelRect& other) const;
    // The pixels of a screen rectangle's area and a pixel more on every side, for the pixel
    // centres that rounding puts on its edge.
    static PixelRect Covering(const ScreenRect& rect, glm::ivec2 targetSize);
    // An area cut into rectangles that tile it, each marked inside some of the given
    // rectangles or outside all of them; neighbours in a row with the same mark are joined.
    static void Cut(const PixelRect& area, const std::vector<PixelRect>& rects,
                    std::vector<std::pair<PixelRect, bool>>& pieces);
};
