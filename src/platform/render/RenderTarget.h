#pragma once

#include <glm/vec2.hpp>

// An offscreen framebuffer: colour (RGBA8) with an optional depth buffer, multisampled or not.
// Single-sampled targets keep their colour in a texture so that later passes can read it.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Recreates the buffers when the size or the sample count changed; false when the GL
    // implementation refuses the combination. A target that is never drawn at the same time as
    // another of its kind may take that one's depth buffer instead of a new one.
    bool Ensure(glm::ivec2 size, int samples, bool depth, const RenderTarget* depthOf = nullptr);
    void Release();

    unsigned Framebuffer() const { return framebuffer; }
    unsigned ColorTexture() const { return colorTexture; }
    glm::ivec2 Size() const { return size; }
    int Samples() const { return samples; }
    void Bind() const;

private:
    unsigned framebuffer = 0;
    unsigned colorTexture = 0;
    unsigned colorBuffer = 0;  // multisampled colour
    unsigned depthBuffer = 0;
    bool ownsDepth = false;
    glm::ivec2 size{0};
    int samples = -1;
    bool hasDepth = false;
};
