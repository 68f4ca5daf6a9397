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

    // A finished frame as a renderer hands it over: its logical frame and, when the 3D scene
    // was drawn smaller than that, the scene's own picture, which shows under the logical frame
    // scaled to it. The logical frame then holds only what lies over the scene (the interface),
    // its colours premultiplied by their coverage and the coverage in alpha, so the scene is
    // scaled once, to the window, rather than into the frame first. Texture names of 0 are
    // looked up from the framebuffers.
    struct Frame {
        unsigned framebuffer = 0;
        glm::ivec2 size{0};
        unsigned texture = 0;
        unsigned sceneFramebuffer = 0;  // 0: the logical frame holds the whole picture
        glm::ivec2 sceneSize{0};
        unsigned sceneTexture = 0;
    };

    // Shows a finished frame letterboxed, and swaps; on a software rasteriser the frame first
    // waits for the next frame's first wait (below).
    void Present(const Frame& frame);
    void Present(unsigned logicalFramebuffer, glm::ivec2 logicalSize) {
        Present(Frame{logicalFramebuffer, logicalSize});
    }
    // A software rasteriser shades a frame on its threads after the main thread has handed it
    // over, and reading a picture the frame drew, as showing it does, makes the main thread wait
    // until every pixel of it is shaded. So a presented frame waits to be shown until the next
    // frame has submitted what it can without reading such a picture (its shadow map, the floors
    // no shadow reaches): the threads shade the one frame while the main thread submits the
    // other. The frame drawn meanwhile must go into another framebuffer than the waiting one.
    bool HoldsFramesBack() const { return softwareRenderer; }
    // Whether a held frame reads this framebuffer (its logical frame or its scene).
    bool IsWaitingToBeShown(unsigned framebuffer) const {
        return waiting && framebuffer != 0 &&
               (waitingFrame.framebuffer == framebuffer ||
                waitingFrame.sceneFramebuffer == framebuffer);
    }
    // Shows the frame that waits, if one does (and swaps).
    void ShowWaitingFrame();
    // The drawing half of Present: the frame, scaled, between black bars, in the back buffer.
    void Compose(const Frame& frame);
    void Compose(unsigned logicalFramebuffer, glm::ivec2 logicalSize) {
        Compose(Frame{logicalFramebuffer, logicalSize});
    }
    // The whole picture of a frame with a scene under it, at the logical frame's size, drawn
    // into another framebuffer of that size (for screenshots).
    void Flatten(const Frame& frame, unsigned targetFramebuffer);

private:
    Window() = default;
    void PreparePresent();
    // Draws the frame's colour picture (with its scene under it) into the bound framebuffer
    // over the box, or copies it when it is no texture.
    void DrawFrame(const Frame& frame, const Display::Letterbox& box, int targetHeight);

    void ShowNow(const Frame& frame);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool headless = false;
    bool softwareRenderer = false;
    // The frame is drawn into the window by a program of the game's own rather than blitted: a
    // software GL builds a blit pipeline for the window at the first present that its shader
    // cache never keeps, a few tens of milliseconds of every start.
    Shader presentShader;
    Shader layeredPresentShader;  // the logical frame over its scene, made when first needed
    bool layeredPresentTried = false;
    unsigned presentVertexArray = 0;
    unsigned nearestSampler = 0;  // a frame shown at its own size: each pixel its texel
    unsigned linearSampler = 0;   // a frame scaled to the window
    bool waiting = false;         // a presented frame not shown yet
    Frame waitingFrame;
};
