/*
 * Loads a TrueType font and draws its glyphs on demand, as signed distance fields, into one shared
 * atlas. Load checks the file and scales the line metrics; GetGlyph then renders each new
 * codepoint once, has Place find room for it and caches the result. New glyphs reach only the copy
 * in memory and set dirty, so AtlasTexture has to be called after the glyphs of a text have been
 * fetched to bring the GL texture up to date.
 */
#include "platform/ui/Font.h"

#include <epoxy/gl.h>
#include <stb/stb_truetype.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/Window.h"
#include "platform/ui/FontLookup.h"

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {

constexpr int kPadding = 6;  // pixels of distance field around each glyph
constexpr unsigned char kOnEdge = 128;
// Distance values fall from 128 on the outline to 0 at the full padding of 6 pixels outside it,
// about 21.3 per pixel; 3 pixels outside gives 64. Changing the padding therefore also changes how
// steep the field is.
constexpr float kDistanceScale = 128.0f / kPadding;

// Where Debian's fonts-dejavu-core puts the files, for a system whose fontconfig is not set up.
const char* const kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::unique_ptr<Font> LoadFamily(bool bold) {
    std::string error;
    const std::string file =
        FontLookup::Find("DejaVu Sans", bold, bold ? kBoldFile : kRegularFile, error);
    if (file.empty()) {
        Log::Error("Font: " + error);
        return nullptr;
    }
    return Font::Load(file);
}

// Reads an unsigned number stored high byte first: the bytes 01 02 give 258. There is no bounds
// check here, so the caller must make sure that the bytes exist.
uint32_t BigEndian(const std::vector<unsigned char>& data, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = value << 8 | data[at + static_cast<size_t>(i)];
    }
    return value;
}

// The font reader trusts the file's table directory; a truncated or lying file would send it
// reading past the end. Every table the directory names must lie inside the file.
bool TablesInsideFile(const std::vector<unsigned char>& data) {
    constexpr size_t kHeader = 12;
    constexpr size_t kRecord = 16;
    if (data.size() < kHeader) {
        return false;
    }
    size_t start = 0;  // a collection names where its first font's directory starts
    if (std::string_view(reinterpret_cast<const char*>(data.data()), 4) == "ttcf") {
        start = BigEndian(data, 8, 4) > 0 && data.size() >= 16 ? BigEndian(data, 12, 4) : 0;
        if (start == 0 || start + kHeader > data.size()) {
            return false;
        }
    }
    const size_t tables = BigEndian(data, start + 4, 2);
    // The whole directory must fit before any record is read: 9 tables in a plain font need 12 + 9
    // * 16 = 156 bytes.
    if (tables == 0 || start + kHeader + tables * kRecord > data.size()) {
        return false;
    }
    for (size_t i = 0; i < tables; ++i) {
        const size_t record = start + kHeader + i * kRecord;
        // Kept in 64 bits so that the sum cannot wrap: an offset of 0xFFFFFFF0 plus a length of
        // 0x20 would come to 0x10 in 32 bits and pass the test.
        const uint64_t offset = BigEndian(data, record + 8, 4);
        const uint64_t length = BigEndian(data, record + 12, 4);
        if (offset + length > data.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot read " + file + " (the fonts-dejavu-core package provides it)");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    // The font reader keeps a pointer into these bytes rather than a copy, so they must stay
    // unchanged for as long as the font is used.
    font->fileData.assign(std::istreambuf_iterator<char>(in), {});
    font->info = std::make_unique<Info>();
    if (!TablesInsideFile(font->fileData)) {
        Log::Error("Font: " + file + " is truncated or damaged; refused");
        return nullptr;
    }
    if (stbtt_InitFont(&font->info->font, font->fileData.data(),
                       stbtt_GetFontOffsetForIndex(font->fileData.data(), 0)) == 0) {
        Log::Error("Font: " + file + " is not a TrueType font");
        return nullptr;
    }
    // Converts font units to pixels at kBaseSize pixels per em. Metrics, advances, kerning and
    // glyph bitmaps all use this one scale, so they stay in proportion.
    font->scale = stbtt_ScaleForMappingEmToPixels(&font->info->font, kBaseSize);
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&font->info->font, &ascent, &descent, &gap);
    font->ascent = ascent * font->scale;
    font->descent = descent * font->scale;
    font->lineGap = gap * font->scale;
    font->atlas.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    return font;
}

// Loaded on the first call and shared afterwards. A failed load is remembered too: later calls
// return null without trying again.
Font* Font::Regular() {
    static std::unique_ptr<Font> font = LoadFamily(false);
    return font.get();
}

Font* Font::Bold() {
    static std::unique_ptr<Font> font = LoadFamily(true);
    return font.get();
}

Font::~Font() {
    // Deleting a texture needs a live GL context, and the shared fonts are destroyed only at
    // program exit, when the window may already be gone.
    if (texture != 0 && Window::Current() != nullptr) {
        glDeleteTextures(1, &texture);
    }
}

// Packs glyphs left to right on shelves, with one free pixel between neighbours so that linear
// filtering does not mix them. When a row is full, the next shelf starts below the tallest glyph
// of the current one. False means no height is left.
bool Font::Place(int width, int height, int& x, int& y) {
    if (shelfX + width + 1 > kAtlasSize) {
        shelfX = 1;
        shelfY += shelfHeight + 1;
        shelfHeight = 0;
    }
    if (shelfY + height + 1 > kAtlasSize) {
        return false;
    }
    x = shelfX;
    y = shelfY;
    shelfX += width + 1;
    shelfHeight = std::max(shelfHeight, height);
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint) {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) {
        return it->second;
    }
    Glyph glyph{};
    const int index = stbtt_FindGlyphIndex(&info->font, static_cast<int>(codepoint));
    // The test for '?' ends the recursion: a font lacking even that draws its own missing-glyph
    // shape.
    if (index == 0 && codepoint != '?') {
        // Characters the font lacks show as a question mark rather than vanish.
        glyph = GetGlyph('?');
        glyph.present = false;
        return glyphs[codepoint] = glyph;
    }
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info->font, index, &advance, &bearing);
    glyph.advance = advance * scale;
    glyph.present = true;
    int width = 0;
    int height = 0;
    int xoff = 0;
    int yoff = 0;
    unsigned char* bitmap = stbtt_GetGlyphSDF(&info->font, scale, index, kPadding, kOnEdge,
                                              kDistanceScale, &width, &height, &xoff, &yoff);
    int x = 0;
    int y = 0;
    // A glyph without an outline, such as a space, has no bitmap; it keeps its advance and a zero
    // size, and that is not an error.
    if (bitmap != nullptr && Place(width, height, x, y)) {
        for (int row = 0; row < height; ++row) {
            std::copy_n(bitmap + row * width, width,
                        atlas.begin() + static_cast<std::ptrdiff_t>((y + row) * kAtlasSize + x));
        }
        // Bitmap rows run top down from atlas row y, and atlas row r is texture v = r / size.
        const float s = 1.0f / kAtlasSize;
        // The bitmap's y offset counts down from the baseline, while the glyph's offset is its
        // lower left corner with y up. With yoff -40 and height 52, the lower edge lies 12 below
        // the baseline, so offset.y is -12. For the same reason uvMin takes the bottom row and has
        // the larger v.
        glyph.offset = {static_cast<float>(xoff), -static_cast<float>(yoff + height)};
        glyph.size = {static_cast<float>(width), static_cast<float>(height)};
        glyph.uvMin = {x * s, (y + height) * s};
        glyph.uvMax = {(x + width) * s, y * s};
        dirty = true;
    } else if (bitmap != nullptr) {
        Log::Error("Font: the glyph atlas is full; U+" + std::to_string(codepoint) +
                   " is drawn as a space");
    }
    if (bitmap != nullptr) {
        stbtt_FreeSDF(bitmap, nullptr);
    }
    // Glyphs that found no room are cached as well, so the full atlas is reported once per
    // codepoint.
    return glyphs[codepoint] = glyph;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    return stbtt_GetCodepointKernAdvance(&info->font, static_cast<int>(left),
                                         static_cast<int>(right)) *
           scale;
}

unsigned Font::AtlasTexture() {
    if (texture == 0) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are tightly packed single bytes; GL's default alignment of 4 would expect padding
        // whenever the width is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        dirty = false;
    } else if (dirty) {
        // The whole atlas is sent again, however few glyphs were added. When nothing changed, the
        // texture is not even bound, so callers must bind it themselves.
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasSize, kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.data());
        dirty = false;
    }
    return texture;
}

// The lead byte gives the length and the top bits, and each following byte adds six more: E2 82 AC
// goes 2, 0x82, 0x20AC. Malformed input never fails the call.
std::vector<uint32_t> Font::DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int length = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            length = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        }
        bool ok = length > 0 && i + length <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinimum[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
            ok = false;
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just one byte, so decoding resumes at the next possible lead byte. A cut-off
            // E2 82 therefore gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}
