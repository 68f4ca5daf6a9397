/*
 * Projects boxes to bounds in normalized device coordinates, rounds those bounds out to pixels and
 * splits a pixel area into covered and uncovered tiles. OfBox lays out corners for OfCorners,
 * whose results can be merged with Add before Covering turns them into a PixelRect; Cut then works
 * on pixel rectangles alone. Rectangles whose min is not below their max are the empty value, and
 * the steps pass it on rather than failing.
 */
#include "platform/render/ScreenRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

namespace {

// Points this close to the eye plane (or behind it) are cut away.
constexpr float kNearestW = 1e-4f;

}  // namespace

// The corners must be in the order OfBox gives them, because edges are found from the bits of the
// index; in another order, diagonals would be cut instead of edges.
ScreenRect ScreenRect::OfCorners(const glm::mat4& viewProj,
                                 const std::array<glm::vec3, 8>& corners) {
    std::array<glm::vec4, 8> clip{};
    for (size_t i = 0; i < corners.size(); ++i) {
        clip[i] = viewProj * glm::vec4(corners[i], 1.0f);
    }
    ScreenRect rect;
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{-std::numeric_limits<float>::max()};
    bool any = false;
    const auto add = [&](const glm::vec4& p) {
        // Needs a positive w: a negative one would mirror the point through the screen's centre.
        const glm::vec2 ndc = glm::vec2(p) / p.w;
        low = glm::min(low, ndc);
        high = glm::max(high, ndc);
        any = true;
    };
    for (const glm::vec4& p : clip) {
        if (p.w > kNearestW) {
            add(p);
        }
    }
    // Corners are numbered by bits (x, y, z); an edge joins two that differ in one bit. Where an
    // edge crosses the eye plane, the crossing is a corner of the part in front.
    for (int a = 0; a < 8; ++a) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            const int b = a | bit;
            // Starting only from the end whose bit is clear visits each of the 12 edges once.
            if (b == a) {
                continue;
            }
            const glm::vec4& p = clip[static_cast<size_t>(a)];
            const glm::vec4& q = clip[static_cast<size_t>(b)];
            if ((p.w > kNearestW) != (q.w > kNearestW)) {
                // The ends lie on different sides of the plane, so the divisor is not zero; w of 1
                // and -1 give t = 0.49995.
                const float t = (kNearestW - p.w) / (q.w - p.w);
                glm::vec4 crossing = p + (q - p) * t;
                // Rounding in the interpolation could leave w at zero or below, so it is set
                // exactly before the division.
                crossing.w = kNearestW;
                add(crossing);
            }
        }
    }
    if (!any) {
        return rect;
    }
    // A box wholly off one side collapses onto that edge and counts as empty: x from 1.5 to 2
    // becomes 1 to 1.
    rect.min = glm::clamp(low, glm::vec2(-1.0f), glm::vec2(1.0f));
    rect.max = glm::clamp(high, glm::vec2(-1.0f), glm::vec2(1.0f));
    return rect;
}

ScreenRect ScreenRect::OfBox(const glm::mat4& viewProj, const glm::vec3& boundsMin,
                             const glm::vec3& boundsMax) {
    std::array<glm::vec3, 8> corners{};
    for (int i = 0; i < 8; ++i) {
        corners[static_cast<size_t>(i)] = {i & 1 ? boundsMax.x : boundsMin.x,
                                           i & 2 ? boundsMax.y : boundsMin.y,
                                           i & 4 ? boundsMax.z : boundsMin.z};
    }
    return OfCorners(viewProj, corners);
}

void ScreenRect::Add(const ScreenRect& other) {
    // An empty rectangle may still hold a collapsed edge, which would stretch the union to the
    // screen's border.
    if (other.Empty()) {
        return;
    }
    if (Empty()) {
        *this = other;
        return;
    }
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
}

PixelRect PixelRect::Intersect(const PixelRect& other) const {
    // Rectangles that do not meet give an inverted, empty result: columns 0 to 4 and 6 to 9 give
    // x0 = 6, x1 = 4.
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
            std::min(y1, other.y1)};
}

PixelRect PixelRect::Covering(const ScreenRect& rect, glm::ivec2 targetSize) {
    if (rect.Empty()) {
        return {};
    }
    const glm::vec2 size(targetSize);
    const glm::vec2 low = (rect.min * 0.5f + 0.5f) * size;
    const glm::vec2 high = (rect.max * 0.5f + 0.5f) * size;
    // On a target 100 wide, x from -0.5 to 0.5 maps to 25 to 75 and is widened to 24 to 76.
    return {std::clamp(static_cast<int>(std::floor(low.x)) - 1, 0, targetSize.x),
            std::clamp(static_cast<int>(std::floor(low.y)) - 1, 0, targetSize.y),
            std::clamp(static_cast<int>(std::ceil(high.x)) + 1, 0, targetSize.x),
            std::clamp(static_cast<int>(std::ceil(high.y)) + 1, 0, targetSize.y)};
}

// Appends to pieces without clearing it, row by row from the bottom. An area of 10 x 10 with one
// rectangle over columns 2 to 5 and rows 3 to 6 gives five pieces: one below, three across the
// middle and one above.
void PixelRect::Cut(const PixelRect& area, const std::vector<PixelRect>& rects,
                    std::vector<std::pair<PixelRect, bool>>& pieces) {
    std::vector<int> xs{area.x0, area.x1};
    std::vector<int> ys{area.y0, area.y1};
    for (const PixelRect& r : rects) {
        xs.insert(xs.end(),
                  {std::clamp(r.x0, area.x0, area.x1), std::clamp(r.x1, area.x0, area.x1)});
        ys.insert(ys.end(),
                  {std::clamp(r.y0, area.y0, area.y1), std::clamp(r.y1, area.y0, area.y1)});
    }
    for (std::vector<int>* cuts : {&xs, &ys}) {
        std::sort(cuts->begin(), cuts->end());
        // Repeated cuts would make cells without width or height.
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    // Every cell of the grid of all edges lies wholly inside or outside each rectangle.
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const auto inside = [&](size_t column) {
            const int x = xs[column];
            const int y = ys[j];
            return std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) {
                return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            });
        };
        for (size_t i = 0; i + 1 < xs.size();) {
            const bool marked = inside(i);
            size_t end = i + 1;
            while (end + 1 < xs.size() && inside(end) == marked) {
                ++end;
            }
            pieces.push_back({PixelRect{xs[i], ys[j], xs[end], ys[j + 1]}, marked});
            i = end;
        }
    }
}
