#pragma once

// A small painter for the game's interface pictures: shapes are signed distance functions
// (negative inside, in pixels), painted with anti-aliased edges over an RGBA float canvas.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace pictures {

struct Vec {
    float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, float s) {
    return {a.x * s, a.y * s};
}
inline float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y;
}
inline float Length(Vec a) {
    return std::sqrt(Dot(a, a));
}

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
// "#rrggbb" with an optional opacity.
Color Hex(const char* text, float alpha = 1.0f);
Color Mix(Color a, Color b, float t);
Color Shade(Color c, float factor);  // below 1 darker, above 1 lighter

// A shape: the signed distance from a point (pixels, y down) to its edge.
using Shape = std::function<float(Vec)>;
// A paint: the colour at a point.
using Paint = std::function<Color(Vec)>;

Shape Circle(Vec centre, float radius);
Shape Box(Vec centre, Vec half, float corner = 0.0f);
Shape Ellipse(Vec centre, Vec radii);
Shape Polygon(std::vector<Vec> points);
Shape Star(Vec centre, float outer, float inner, int points, float turn = 0.0f);
Shape Segment(Vec a, Vec b, float width);
Shape Ring(Vec centre, float radius, float width);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Offset(Shape a, Vec by);
Shape Grow(Shape a, float by);
Shape Rotate(Shape a, Vec centre, float degrees);

Paint Solid(Color c);
// Top to bottom between two y positions.
Paint Vertical(Color top, Color bottom, float y0, float y1);
// From the centre outwards.
Paint Radial(Color inner, Color outer, Vec centre, float radius);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }

    void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    void Fill(const Shape& shape, Color color) { Fill(shape, Solid(color)); }
    // An outline along the shape's edge.
    void Stroke(const Shape& shape, float width, Color color);
    // A soft shadow under the shape, moved by offset.
    void Shadow(const Shape& shape, Vec offset, float blur, Color color);
    // A glossy highlight over the top part of a shape.
    void Gloss(const Shape& shape, float fromY, float toY, float strength);

    // Writes a PNG; false when it cannot.
    bool Save(const std::string& path) const;

private:
    void Blend(int x, int y, Color c, float coverage);
    int width;
    int height;
    std::vector<Color> pixels;
};

}  // namespace pictures
