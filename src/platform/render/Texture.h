#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

// A picture for the GPU, from assets/<path>.png (or .jpg), loaded with stb_image. Repeats when
// tiled; mipmapped.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Pictures larger than this on a side are refused (64 MB of pixels at the most).
    static constexpr int kMostSide = 4096;

    // For the ResourceLoader: ResourceLoader::Load<Texture>("Pictures/Floor").
    static std::shared_ptr<Texture> LoadAsset(const std::string& resourcePath);
    // RGBA8 pixels, rows from the top.
    static std::shared_ptr<Texture> FromPixels(const std::string& name, int width, int height,
                                               const std::vector<unsigned char>& rgba);
    // One white texel: what untextured materials and widgets sample.
    static const std::shared_ptr<Texture>& White();

    // The GL texture, uploaded on first use (pictures load without a GL context; they need one
    // only to be drawn).
    unsigned Id();
    glm::ivec2 Size() const { return size; }
    const std::string& Name() const { return name; }
    // Every texel fully opaque.
    bool Opaque() const { return opaque; }

    // Each texel the average of a 2x2 block of the picture, rows and sizes as given.
    static std::vector<unsigned char> HalfSize(const std::vector<unsigned char>& rgba,
                                               glm::ivec2 size, glm::ivec2& halfSize);

private:
    Texture() = default;
    void Upload();
    unsigned id = 0;
    std::vector<unsigned char> pixels;  // until uploaded; bottom row first
    glm::ivec2 size{0};
    std::string name;
    bool opaque = true;
};
