#include "platform/render/Texture.h"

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
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    pixels.clear();
    pixels.shrink_to_fit();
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
