#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

// The game's screen as the game sees it: a fixed logical portrait resolution (1080 x 1920 unless
// configured), whatever the window's size. The window shows it scaled to fit and letterboxed.
namespace Display {

// Logical pixels; what the game reads as the screen size.
int Width();
int Height();
void SetLogicalSize(int width, int height);

// How the logical frame sits in a window or drawable of a given size: the largest scaled copy
// that fits, centred, with bars on the two other sides.
struct Letterbox {
    float scale = 1.0f;      // window pixels per logical pixel
    glm::vec2 offset{0.0f};  // top-left corner of the frame in window pixels (y down)
    glm::vec2 size{0.0f};    // the frame's size in window pixels

    // A window position (pixels, origin top left, y down) to logical pixels with the origin at
    // the bottom left. Points on the bars map outside [0, width) x [0, height).
    glm::vec2 WindowToLogical(glm::vec2 window, int logicalHeight) const;
    glm::vec2 LogicalToWindow(glm::vec2 logical, int logicalHeight) const;
};
Letterbox Fit(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight);

// The resolution the 3D scene is rendered at before it is scaled to the logical frame; the
// quality level's render scale multiplies it. Defaults to the logical size.
void SetRenderResolution(int width, int height, bool fullscreen);
glm::ivec2 RenderResolution();
// Whether the last resolution change asked for full screen; the window applies it.
bool WantsFullscreen();
// Counts resolution changes, so the window sees a new request.
int ResolutionGeneration();

}  // namespace Display
