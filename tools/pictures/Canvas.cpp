/*
 * Paints pictures by asking, at the centre of each pixel, how far it lies from a shape's edge and
 * which colour a paint gives there. Shapes and paints are closures that keep copies of what they
 * were built from, so they can be combined and outlive their parts. Stroke and Gloss go through
 * Fill, and Fill and Shadow hand covered pixels to Blend, which lays them over what is already
 * there. Callers therefore paint from back to front and call Save last.
 */
#include "Canvas.h"

#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace pictures {

// Skips the first character and reads the rest as one hex number, unchecked: "#ffc629" gives red
// 255, green 198 and blue 41, each divided by 255.
Color Hex(const char* text, float alpha) {
    const unsigned value = static_cast<unsigned>(std::strtoul(text + 1, nullptr, 16));
    return {((value >> 16) & 255) / 255.0f, ((value >> 8) & 255) / 255.0f, (value & 255) / 255.0f,
            alpha};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color Shade(Color c, float factor) {
    if (factor < 1.0f) {
        return {c.r * factor, c.g * factor, c.b * factor, c.a};
    }
    // The excess over 1 is the share of the way to white: 1.15 adds 15% of what each channel
    // lacks.
    const float t = factor - 1.0f;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Shape Circle(Vec centre, float radius) {
    return [=](Vec p) { return Length(p - centre) - radius; };
}

Shape Box(Vec centre, Vec half, float corner) {
    return [=](Vec p) {
        // Measures from a box shrunk by the corner radius, which is taken off again at the end to
        // round the corners. With half 10 and corner 4, a point 10 right of the centre gives d of
        // 4 and -6, so 4 + 0 - 4 = 0: on the edge.
        const Vec d{std::abs(p.x - centre.x) - half.x + corner,
                    std::abs(p.y - centre.y) - half.y + corner};
        const Vec outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
        return Length(outside) + std::min(std::max(d.x, d.y), 0.0f) - corner;
    };
}

Shape Ellipse(Vec centre, Vec radii) {
    // Good enough near the edge, which is all the painter needs.
    return [=](Vec p) {
        const Vec q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
        const float k = Length(q);
        // The zero line is exact, but distances along the longer axis come out short: with radii
        // 40 and 20, one pixel beyond the long end reads as 0.5.
        return (k - 1.0f) * std::min(radii.x, radii.y);
    };
}

Shape Polygon(std::vector<Vec> points) {
    return [points](Vec p) {
        float best = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, which closes the outline. Neighbouring points
        // must differ, because each edge's squared length is a divisor.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec a = points[j];
            const Vec b = points[i];
            const Vec e = b - a;
            const Vec w = p - a;
            const float t = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
            best = std::min(best, Length(w - e * t));
            // Each edge crossed by a ray to the right flips the side, so concave outlines work in
            // either point order. A level edge fails the first test, which keeps b.y - a.y from
            // being zero here.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    };
}

Shape Star(Vec centre, float outer, float inner, int points, float turn) {
    std::vector<Vec> corners;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = (turn - 90.0f + 180.0f * i / points) * 3.14159265f / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back({centre.x + std::cos(angle) * r, centre.y + std::sin(angle) * r});
    }
    return Polygon(corners);
}

Shape Segment(Vec a, Vec b, float width) {
    return [=](Vec p) {
        const Vec e = b - a;
        const float t = std::clamp(Dot(p - a, e) / Dot(e, e), 0.0f, 1.0f);
        return Length(p - a - e * t) - width * 0.5f;
    };
}

Shape Ring(Vec centre, float radius, float width) {
    return [=](Vec p) { return std::abs(Length(p - centre) - radius) - width * 0.5f; };
}

Shape Union(Shape a, Shape b) {
    return [=](Vec p) { return std::min(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape b) {
    return [=](Vec p) { return std::max(a(p), -b(p)); };
}
Shape Intersect(Shape a, Shape b) {
    return [=](Vec p) { return std::max(a(p), b(p)); };
}
Shape Offset(Shape a, Vec by) {
    return [=](Vec p) { return a(p - by); };
}
Shape Grow(Shape a, float by) {
    return [=](Vec p) { return a(p) - by; };
}
Shape Rotate(Shape a, Vec centre, float degrees) {
    // The point is turned back instead of the shape forward, so a positive angle turns the shape
    // clockwise on screen.
    const float r = -degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return [=](Vec p) {
        const Vec d = p - centre;
        return a({centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c});
    };
}

Paint Solid(Color c) {
    return [=](Vec) { return c; };
}
Paint Vertical(Color top, Color bottom, float y0, float y1) {
    return [=](Vec p) { return Mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}
Paint Radial(Color inner, Color outer, Vec centre, float radius) {
    return [=](Vec p) {
        return Mix(inner, outer, std::clamp(Length(p - centre) / radius, 0.0f, 1.0f));
    };
}

Canvas::Canvas(int w, int h)
    : width(w), height(h), pixels(static_cast<size_t>(w * h), {0, 0, 0, 0}) {}

void Canvas::Blend(int x, int y, Color c, float coverage) {
    Color& dst = pixels[static_cast<size_t>(y * width + x)];
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f) {
        return;
    }
    // Colours are stored without alpha multiplied in, so the weighted sum is divided by the new
    // alpha: half-covered red on an empty pixel stays full red at alpha 0.5.
    dst.r = (c.r * a + dst.r * dst.a * (1.0f - a)) / outA;
    dst.g = (c.g * a + dst.g * dst.a * (1.0f - a)) / outA;
    dst.b = (c.b * a + dst.b * dst.a * (1.0f - a)) / outA;
    dst.a = outA;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec p{x + 0.5f, y + 0.5f};
            const float d = shape(p);
            // The edge fades over one pixel: full at d of -0.5 or less, half at 0, none from 0.5
            // outwards.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f) {
                Blend(x, y, paint(p), coverage * opacity);
            }
        }
    }
}

void Canvas::Stroke(const Shape& shape, float w, Color color) {
    Fill([&](Vec p) { return std::abs(shape(p)) - w * 0.5f; }, Solid(color));
}

void Canvas::Shadow(const Shape& shape, Vec offset, float blur, Color color) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec p{x + 0.5f - offset.x, y + 0.5f - offset.y};
            const float d = shape(p);
            // The fade spans blur pixels centred on the edge, and the 0.5 floor avoids dividing by
            // zero. Squaring below thins the outer part: 0.5 at the edge becomes 0.25.
            const float coverage = std::clamp(0.5f - d / std::max(blur, 0.5f), 0.0f, 1.0f);
            if (coverage > 0.0f) {
                Blend(x, y, color, coverage * coverage);
            }
        }
    }
}

void Canvas::Gloss(const Shape& shape, float fromY, float toY, float strength) {
    Fill(shape, [=](Vec p) {
        const float t = std::clamp((p.y - fromY) / (toY - fromY), 0.0f, 1.0f);
        return Color{1, 1, 1, strength * (1.0f - t)};
    });
}

bool Canvas::Save(const std::string& path) const {
    std::vector<unsigned char> bytes(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Color& c = pixels[i];
        bytes[i * 4 + 0] =
            static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        bytes[i * 4 + 1] =
            static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        bytes[i * 4 + 2] =
            static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        bytes[i * 4 + 3] =
            static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    }
    if (stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4) == 0) {
        std::fprintf(stderr, "make-pictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace pictures
