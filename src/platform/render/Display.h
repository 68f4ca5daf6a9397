#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/World.h"

// The game's screen as the game sees it (world.Subsystem<Display>()): a fixed logical portrait
// resolution (1080 x 1920 unless configured), whatever the window's size. The window shows it
// scaled to fit and letterboxed. Each world starts at the default size and render resolution,
// so a size one game chose does not carry over into the next.
class Display final : public WorldSubsystem {
public:
    explicit Display(World&) {}

    // Logical pixels; what the game reads as the screen size.
    int Width() const { return width; }
    int Height() const { return height; }
    glm::ivec2 Size() const { return {width, height}; }
    void SetLogicalSize(int newWidth, int newHeight);

    // How the logical frame sits in a window or drawable of a given size: the largest scaled
    // copy that fits, centred, with bars on the two other sides.
    struct Letterbox {
        float scale = 1.0f;      // window pixels per logical pixel
        glm::vec2 offset{0.0f};  // top-left corner of the frame in window pixels (y down)
        glm::vec2 size{0.0f};    // the frame's size in window pixels

        // A window position (pixels, origin top left, y down) to logical pixels with the origin
        // at the bottom left. Points on the bars map outside [0, width) x [0, height).
        glm::vec2 WindowToLogical(glm::vec2 window, int logicalHeight) const;
        glm::vec2 LogicalToWindow(glm::vec2 logical, int logicalHeight) const;
    };
    static Letterbox Fit(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight);

    // The resolution the 3D scene is rendered at before it is scaled to the logical frame; the
    // quality level's render scale multiplies it. Defaults to the logical size.
    void SetRenderResolution(int newWidth, int newHeight, bool newFullscreen);
    glm::ivec2 RenderResolution() const;
    // Whether the last resolution change asked for full screen; the window applies it.
    bool WantsFullscreen() const { return fullscreen; }
    // Counts resolution changes, so the window sees a new request.
    int ResolutionGeneration() const { return generation; }

private:
    int width = 1080;
    int height = 1920;
    glm::ivec2 renderResolution{0, 0};  // 0: follow the logical size
    bool fullscreen = false;
    int generation = 0;
};
