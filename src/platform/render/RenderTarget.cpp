/*
 * Builds, reuses and frees the GL objects behind an offscreen picture. Ensure returns at once when
 * the target already fits; otherwise it releases everything, creates colour and optional depth
 * storage, and checks that GL accepts the result. Depth may be borrowed from another target, and
 * ownsDepth records which of the two must delete it. Bind needs a successful Ensure first, since a
 * released target holds framebuffer 0, which is GL's default one.
 */
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/render/Window.h"

RenderTarget::~RenderTarget() {
    // GL calls need a live context, so once the window is gone the names are simply dropped.
    if (Window::Current() != nullptr) {
        Release();
    }
}

void RenderTarget::Release() {
    if (framebuffer != 0) {
        Window* window = Window::Current();
        if (window != nullptr && window->IsWaitingToBeShown(framebuffer)) {
            window->ShowWaitingFrame();  // a presented frame is shown before its picture goes
        }
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (colorTexture != 0) {
        glDeleteTextures(1, &colorTexture);
    }
    if (colorBuffer != 0) {
        glDeleteRenderbuffers(1, &colorBuffer);
    }
    if (depthBuffer != 0 && ownsDepth) {
        glDeleteRenderbuffers(1, &depthBuffer);  // a target sharing it keeps it until it goes
    }
    framebuffer = colorTexture = colorBuffer = depthBuffer = 0;
    ownsDepth = false;
    size = {0, 0};
    // No sample count is negative, so -1 marks a target without storage.
    samples = -1;
}

bool RenderTarget::Ensure(glm::ivec2 wanted, int wantedSamples, bool depth,
                          const RenderTarget* depthOf) {
    // depthOf is not compared, so a fitting target keeps the depth it has, its own or borrowed.
    // The framebuffer test is needed because Release leaves hasDepth unchanged.
    if (wanted == size && wantedSamples == samples && depth == hasDepth && framebuffer != 0) {
        return true;
    }
    Release();
    size = wanted;
    samples = wantedSamples;
    hasDepth = depth;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (samples > 0) {
        glGenRenderbuffers(1, &colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colorBuffer);
    } else {
        glGenTextures(1, &colorTexture);
        glBindTexture(GL_TEXTURE_2D, colorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The texture has a single level, and GL's default minifying filter expects mipmaps,
        // without which it could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture,
                               0);
    }
    // Only from the target that made it: one that took it might hold it after its maker
    // deleted it (the storage lives on while attached, but the name is gone).
    const bool shared = depth && depthOf != nullptr && depthOf->ownsDepth &&
                        depthOf->depthBuffer != 0 && depthOf->size == size &&
                        depthOf->samples == samples;
    // Size and samples must match too: an 800x600 target with 4 samples makes its own depth beside
    // one with 0.
    ownsDepth = depth && !shared;
    if (shared) {
        depthBuffer = depthOf->depthBuffer;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
    } else if (depth) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        if (samples > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x,
                                             size.y);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
    }
    // This queries the bound framebuffer, so it must come before the unbinding.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: a " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                   " target with " + std::to_string(samples) + " samples is not supported");
        // Comes after the message, which still reads size and samples. The cleared state makes the
        // next Ensure try again.
        Release();
        return false;
    }
    return true;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The viewport is not part of a framebuffer's state, so it is set with each bind.
    glViewport(0, 0, size.x, size.y);
}
