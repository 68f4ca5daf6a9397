#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/render/Quality.h"

namespace {
Window* currentWindow = nullptr;
}

std::unique_ptr<Window> Window::Open(const Settings& settings) {
    if (settings.headless) {
        // No X server or compositor needed: EGL on Mesa's software rasteriser, no sound card.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // A touch arrives as touch events only; the mouse events SDL would synthesise from it would
    // make one press count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: SDL video could not start: ") + SDL_GetError() +
                   (settings.headless ? "" : " (try --headless on a machine without a display)"));
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own targets
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    std::unique_ptr<Window> result(new Window());
    result->headless = settings.headless;
    result->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (result->window == nullptr) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    result->context = SDL_GL_CreateContext(result->window);
    if (result->context == nullptr) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(result->window, result->context);
    if (epoxy_gl_version() < 33) {
        Log::Error("Window: OpenGL " + std::to_string(epoxy_gl_version()) +
                   " is too old; the renderer needs 3.3");
        return nullptr;
    }
    // Pacing comes from the main loop when the swap does not wait for the display.
    SDL_GL_SetSwapInterval(settings.vsync && !settings.headless ? 1 : 0);
    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    result->softwareRenderer = rendererName.find("llvmpipe") != std::string::npos ||
                               rendererName.find("softpipe") != std::string::npos;
    Log::Info(std::string("Window: OpenGL ") +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (result->softwareRenderer || settings.headless) {
        // Without a graphics card multisampling alone takes nearly half of a frame, and
        // offscreen pictures are for tests and tools: every level draws without it and with at
        // most the middle level's shadow map.
        Quality::LimitForDevice(0, Quality::Levels()[1].shadowMapSize);
        Log::Info(std::string("Window: ") + (settings.headless ? "offscreen" : "software") +
                  " rendering; no multisampling, shadow maps of at most " +
                  std::to_string(Quality::Levels()[1].shadowMapSize) + " texels");
    }
    currentWindow = result.get();
    return result;
}

Window::~Window() {
    if (currentWindow == this) {
        currentWindow = nullptr;
    }
    if (context != nullptr) {
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
}

Window* Window::Current() {
    return currentWindow;
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size{0};
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

Display::Letterbox Window::WindowLetterbox(glm::ivec2 logicalSize) const {
    const glm::ivec2 size = Size();
    return Display::Fit(logicalSize.x, logicalSize.y, size.x, size.y);
}

Display::Letterbox Window::DrawableLetterbox(glm::ivec2 logicalSize) const {
    const glm::ivec2 size = DrawableSize();
    return Display::Fit(logicalSize.x, logicalSize.y, size.x, size.y);
}

void Window::SetFullscreen(bool fullscreen) {
    if (headless || fullscreen == IsFullscreen()) {
        return;
    }
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("Window: cannot change full screen: ") + SDL_GetError());
    }
}

bool Window::IsFullscreen() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::Present(unsigned logicalFramebuffer, glm::ivec2 logicalSize) {
    Compose(logicalFramebuffer, logicalSize);
    SDL_GL_SwapWindow(window);
}

void Window::Compose(unsigned logicalFramebuffer, glm::ivec2 logicalSize) {
    const glm::ivec2 drawable = DrawableSize();
    const Display::Letterbox box =
        Display::Fit(logicalSize.x, logicalSize.y, drawable.x, drawable.y);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (logicalFramebuffer != 0) {
        // GL counts rows from the bottom; the letterbox offset counts from the top.
        const int x0 = static_cast<int>(box.offset.x);
        const int y0 = drawable.y - static_cast<int>(box.offset.y + box.size.y);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, logicalFramebuffer);
        glBlitFramebuffer(0, 0, logicalSize.x, logicalSize.y, x0, y0,
                          x0 + static_cast<int>(box.size.x), y0 + static_cast<int>(box.size.y),
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
}
