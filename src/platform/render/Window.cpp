#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <utility>

#include "platform/base/Log.h"
#include "platform/render/Quality.h"

namespace {

Window* currentWindow = nullptr;

// One triangle that covers the viewport; its texture coordinates run 0 to 1 across it.
constexpr const char* kPresentVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID >> 1) * 4 - 1));
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* kPresentFragment = R"(
uniform sampler2D uFrame;
in vec2 vUv;
out vec4 outColor;
void main() {
    outColor = texture(uFrame, vUv);
}
)";

// The interface's layer over the scene, which was drawn smaller than the frame: the layer's
// colours are premultiplied by its coverage.
constexpr const char* kLayeredPresentFragment = R"(
uniform sampler2D uFrame;
uniform sampler2D uScene;
in vec2 vUv;
out vec4 outColor;
void main() {
    vec4 over = texture(uFrame, vUv);
    vec3 scene = texture(uScene, vUv).rgb;
    outColor = vec4(over.rgb + scene * (1.0 - over.a), 1.0);
}
)";

// The colour texture of a framebuffer, or 0 when its colour is no texture.
unsigned ColorTextureOf(unsigned framebuffer) {
    GLint type = GL_NONE;
    GLint picture = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_TEXTURE) {
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &picture);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return static_cast<unsigned>(picture);
}

}  // namespace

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
    result->PreparePresent();
    currentWindow = result.get();
    return result;
}

Window::~Window() {
    if (currentWindow == this) {
        currentWindow = nullptr;
    }
    if (context != nullptr) {
        presentShader = Shader();
        layeredPresentShader = Shader();
        if (presentVertexArray != 0) {
            glDeleteVertexArrays(1, &presentVertexArray);
            glDeleteSamplers(1, &nearestSampler);
            glDeleteSamplers(1, &linearSampler);
        }
        SDL_GL_DeleteContext(context);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
}

void Window::PreparePresent() {
    presentShader = Shader::Build("Present", kPresentVertex, kPresentFragment);
    glGenVertexArrays(1, &presentVertexArray);
    for (const auto& [sampler, filter] :
         {std::pair{&nearestSampler, GL_NEAREST}, std::pair{&linearSampler, GL_LINEAR}}) {
        glGenSamplers(1, sampler);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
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

void Window::Present(const Frame& frame) {
    if (!HoldsFramesBack()) {
        ShowNow(frame);
        return;
    }
    ShowWaitingFrame();  // no frame was drawn since the last one was presented
    waiting = true;
    waitingFrame = frame;
}

void Window::ShowWaitingFrame() {
    if (waiting) {
        waiting = false;
        ShowNow(waitingFrame);
    }
}

void Window::ShowNow(const Frame& frame) {
    Compose(frame);
    SDL_GL_SwapWindow(window);
}

void Window::Compose(const Frame& frame) {
    const glm::ivec2 drawable = DrawableSize();
    const Display::Letterbox box = Display::Fit(frame.size.x, frame.size.y, drawable.x, drawable.y);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_SCISSOR_TEST);
    // The bars beside a letterboxed frame are black; a frame that fills the window covers
    // every pixel, and clearing them first would write each one twice.
    const bool fills =
        frame.framebuffer != 0 && box.offset == glm::vec2(0.0f) && box.size == glm::vec2(drawable);
    if (!fills) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (frame.framebuffer != 0) {
        DrawFrame(frame, box, drawable.y);
    }
}

void Window::Flatten(const Frame& frame, unsigned targetFramebuffer) {
    if (frame.framebuffer == 0 || targetFramebuffer == 0) {
        return;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    Display::Letterbox whole;
    whole.size = glm::vec2(frame.size);
    DrawFrame(frame, whole, frame.size.y);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

void Window::DrawFrame(const Frame& frame, const Display::Letterbox& box, int targetHeight) {
    // GL counts rows from the bottom; the letterbox offset counts from the top.
    const int x0 = static_cast<int>(box.offset.x);
    const int y0 = targetHeight - static_cast<int>(box.offset.y + box.size.y);
    const int width = static_cast<int>(box.size.x);
    const int height = static_cast<int>(box.size.y);
    const unsigned picture = frame.texture != 0 ? frame.texture : ColorTextureOf(frame.framebuffer);
    const bool layered = frame.sceneFramebuffer != 0;
    const unsigned scenePicture = !layered ? 0
                                  : frame.sceneTexture != 0
                                      ? frame.sceneTexture
                                      : ColorTextureOf(frame.sceneFramebuffer);
    if (layered && !layeredPresentTried) {
        layeredPresentTried = true;
        // Built the first time a frame comes with its scene apart: a quality level that draws
        // the scene at the frame's size never needs it, and a start is spared building it.
        layeredPresentShader =
            Shader::Build("LayeredPresent", kPresentVertex, kLayeredPresentFragment);
        if (layeredPresentShader.Valid()) {
            layeredPresentShader.Use();
            layeredPresentShader.Set("uScene", 1);
        }
    }
    const Shader& shader = layered ? layeredPresentShader : presentShader;
    if (picture == 0 || (layered && scenePicture == 0) || !shader.Valid()) {
        // Without a texture to read only a copy can show the frame; a scene under it is lost.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
        glBlitFramebuffer(0, 0, frame.size.x, frame.size.y, x0, y0, x0 + width, y0 + height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return;
    }
    glViewport(x0, y0, width, height);
    // Whoever draws next finds the switches as they were.
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    const bool culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    GLboolean writeMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, writeMask);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);  // a copy, as a blit is, whatever the mask
    shader.Use();
    const auto samplerFor = [&](glm::ivec2 size) {
        return width == size.x && height == size.y ? nearestSampler : linearSampler;
    };
    if (layered) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, scenePicture);
        glBindSampler(1, samplerFor(frame.sceneSize));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    glBindSampler(0, samplerFor(frame.size));
    glBindVertexArray(presentVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    if (layered) {
        glActiveTexture(GL_TEXTURE1);
        glBindSampler(1, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glColorMask(writeMask[0], writeMask[1], writeMask[2], writeMask[3]);
}
