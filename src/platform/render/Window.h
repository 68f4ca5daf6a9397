#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/Display.h"
#include "platform/render/Shader.h"

struct SDL_Window;

// The game's window and its OpenGL 3.3 core context. Headless runs use SDL's offscreen video
// driver (EGL on Mesa's software rasteriser), with the same code path and a window nobody sees.
class Window {
public:
    struct Settings {
        std::string title = "Stagestrike";
        int width = 540;  // screen pixels
        int height = 960;
        bool headless = false;
        bool fullscreen = false;
        bool vsync = true;
    };

    // Null, with an error line, when no window or context can be made.
    static std::unique_ptr<Window> Open(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window that is open now, if any.
    static Window* Current();

    SDL_Window* Handle() const { return window; }
    bool Headless() const { return headless; }
    // Drawing on the CPU (Mesa's llvmpipe or softpipe) rather than a graphics card.
    bool SoftwareRenderer() const { return softwareRenderer; }

    glm::ivec2 Size() const;          // screen pixels, for pointer positions
    glm::ivec2 DrawableSize() const;  // GL pixels; larger than Size() on high-DPI screens
    // Where a logical frame of the given size sits, in window pixels and in drawable pixels.
    Display::Letterbox WindowLetterbox(glm::ivec2 logicalSize) const;
    Display::Letterbox DrawableLetterbox(glm::ivec2 logicalSize) const;

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

    // Shows a finished logical frame (a framebuffer of the logical size) letterboxed, and swaps;
    // on a software rasteriser the frame first waits for the next frame's first wait (below).
    void Present(unsigned logicalFramebuffer, glm::ivec2 logicalSize);
    // A software rasteriser shades a frame on its threads after the main thread has handed it
    // over, and reading a picture the frame drew, as showing it does, makes the main thread wait
    // until every pixel of it is shaded. So a presented frame waits to be shown until the next
    // frame has submitted what it can without reading such a picture (its shadow map, the floors
    // no shadow reaches): the threads shade the one frame while the main thread submits the
    // other. The frame drawn meanwhile must go into another framebuffer than the waiting one.
    bool HoldsFramesBack() const { return softwareRenderer; }
    bool IsWaitingToBeShown(unsigned logicalFramebuffer) const {
        return waiting && logicalFramebuffer != 0 && waitingFramebuffer == logicalFramebuffer;
    }
    // Shows the frame that waits, if one does (and swaps).
    void ShowWaitingFrame();
    // The drawing half of Present: the frame, scaled, between black bars, in the back buffer.
    void Compose(unsigned logicalFramebuffer, glm::ivec2 logicalSize);

private:
    Window() = default;
    void PreparePresent();
    // Draws the frame's colour picture over the letterbox, or copies it when it is no texture.
    void DrawFrame(unsigned logicalFramebuffer, glm::ivec2 logicalSize,
                   const Display::Letterbox& box, int drawableHeight);

    void ShowNow(unsigned logicalFramebuffer, glm::ivec2 logicalSize);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool headless = false;
    bool softwareRenderer = false;
    // The frame is drawn into the window by a program of the game's own rather than blitted: a
    // software GL builds a blit pipeline for the window at the first present that its shader
    // cache never keeps, a few tens of milliseconds of every start.
    Shader presentShader;
    unsigned presentVertexArray = 0;
    unsigned nearestSampler = 0;  // a frame shown at its own size: each pixel its texel
    unsigned linearSampler = 0;   // a frame scaled to the window
    bool waiting = false;         // a presented frame not shown yet
    unsigned waitingFramebuffer = 0;
    glm::ivec2 waitingSize{0};
};
