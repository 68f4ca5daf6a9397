#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

// A TrueType font drawn from signed-distance glyphs that stb_truetype makes on first use and
// packs into one atlas texture, so one atlas serves every text size crisply.
class Font {
public:
    struct Glyph {
        glm::vec2 offset;  // from the pen position to the quad's bottom left, at base size
        glm::vec2 size;    // quad size at base size, pixels
        glm::vec2 uvMin;
        glm::vec2 uvMax;
        float advance;  // pen advance at base size
        bool present;   // the font has this character
    };

    // The game's fonts: DejaVu Sans and DejaVu Sans Bold, found through fontconfig (Debian's
    // file as the fallback). Null with one error line when neither has it.
    static Font* Regular();
    static Font* Bold();
    static std::unique_ptr<Font> Load(const std::string& file);
    ~Font();

    static constexpr float kBaseSize = 48.0f;  // pixels per em the glyphs are made at

    const Glyph& GetGlyph(uint32_t codepoint);
    float Kerning(uint32_t left, uint32_t right) const;  // at base size
    float Ascent() const { return ascent; }              // at base size
    float Descent() const { return descent; }            // negative, at base size
    float LineGap() const { return lineGap; }
    unsigned AtlasTexture();  // uploads pending glyphs

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

private:
    Font() = default;
    bool Place(int width, int height, int& x, int& y);

    std::vector<unsigned char> fileData;
    struct Info;
    std::unique_ptr<Info> info;
    float scale = 1.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    std::unordered_map<uint32_t, Glyph> glyphs;

    static constexpr int kAtlasSize = 1024;
    std::vector<unsigned char> atlas;
    int shelfX = 1;
    int shelfY = 1;
    int shelfHeight = 0;
    unsigned texture = 0;
    bool dirty = false;
};
