#include "platform/render/Texture.h"

#include <algorithm>

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "platform/base/Log.h"
#include "platform/render/Window.h"
#include "platform/resources/ResourceLoader.h"

std::shared_ptr<Texture> Texture::FromPixels(const std::string& name, int width, int height,
                                             const std::vector<unsigned char>& rgba) {
    std::shared_ptr<Texture> texture(new Texture());
    texture->name = name;
    texture->size = {width, height};
    // GL's first row is the bottom one; pictures are stored top row first, so texture
    // coordinate v = 1 is the picture's top.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            texture->opaque = false;
            break;
        }
    }
    texture->pixels.resize(rgba.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    texture->pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
    return texture;
}

std::vector<unsigned char> Texture::HalfSize(const std::vector<unsigned char>& rgba,
                                             glm::ivec2 size, glm::ivec2& halfSize) {
    halfSize = {std::max(1, size.x / 2), std::max(1, size.y / 2)};
    std::vector<unsigned char> half(static_cast<size_t>(halfSize.x) * halfSize.y * 4);
    const auto at = [&](int x, int y, int channel) {
        return static_cast<unsigned>(rgba[(static_cast<size_t>(y) * size.x + x) * 4 + channel]);
    };
    for (int y = 0; y < halfSize.y; ++y) {
        // A side of odd length leaves its last row or column out, as halving rounds down; a
        // side of 1 averages the texel with itself.
        const int y0 = std::min(2 * y, size.y - 1);
        const int y1 = std::min(2 * y + 1, size.y - 1);
        for (int x = 0; x < halfSize.x; ++x) {
            const int x0 = std::min(2 * x, size.x - 1);
            const int x1 = std::min(2 * x + 1, size.x - 1);
            unsigned char* out = &half[(static_cast<size_t>(y) * halfSize.x + x) * 4];
            for (int channel = 0; channel < 4; ++channel) {
                const unsigned sum = at(x0, y0, channel) + at(x1, y0, channel) +
                                     at(x0, y1, channel) + at(x1, y1, channel);
                out[channel] = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
    return half;
}

unsigned Texture::Id() {
    if (id == 0 && Window::Current() != nullptr) {
        Upload();
    }
    return id;
}

void Texture::Upload() {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // The smaller levels are made here rather than by glGenerateMipmap: a software GL builds a
    // drawing pipeline for that on first use, a tenth of a second of the first frame, while the
    // averages of all the game's pictures take a few milliseconds.
    glm::ivec2 levelSize = size;
    std::vector<unsigned char> level = std::move(pixels);
    for (int index = 1; levelSize.x > 1 || levelSize.y > 1; ++index) {
        glm::ivec2 halfSize;
        level = HalfSize(level, levelSize, halfSize);
        levelSize = halfSize;
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, levelSize.x, levelSize.y, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, level.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    pixels = {};
}

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& resourcePath) {
    for (const char* extension : {".png", ".jpg"}) {
        if (!ResourceLoader::Exists(resourcePath, extension)) {
            continue;
        }
        const std::string file = ResourceLoader::FilePath(resourcePath, extension);
        int width = 0;
        int height = 0;
        int channels = 0;
        // The size is read from the header before anything is decoded: a picture that claims
        // to be enormous is refused instead of taking gigabytes.
        if (stbi_info(file.c_str(), &width, &height, &channels) == 0) {
            Log::Error(resourcePath + ": cannot decode " + file + ": " + stbi_failure_reason());
            return nullptr;
        }
        if (width > kMostSide || height > kMostSide) {
            Log::Error(resourcePath + ": " + file + " is " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels; pictures may be at most " +
                       std::to_string(kMostSide) + " on a side");
            return nullptr;
        }
        unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (pixels == nullptr) {
            Log::Error(resourcePath + ": cannot decode " + file + ": " + stbi_failure_reason());
            return nullptr;
        }
        std::vector<unsigned char> rgba(pixels, pixels + static_cast<size_t>(width) * height * 4);
        stbi_image_free(pixels);
        return FromPixels(resourcePath, width, height, rgba);
    }
    Log::Error(resourcePath + ": no picture at " + ResourceLoader::Root() + "/" + resourcePath +
               ".png or .jpg");
    return nullptr;
}

const std::shared_ptr<Texture>& Texture::White() {
    static std::shared_ptr<Texture> white =
        FromPixels("White", 1, 1, std::vector<unsigned char>{255, 255, 255, 255});
    return white;
}

Texture::~Texture() {
    if (id != 0 && Window::Current() != nullptr) {  // the context may already be gone at exit
        glDeleteTextures(1, &id);
    }
}
