/*
 * Breaks a label into lines, places a quad for each visible glyph and passes the quads to the mesh
 * builder. Layout first measures and splits the code points, then aligns the block and walks the
 * lines from top to bottom. Glyph metrics come at the font's base size and are scaled to the
 * label's size throughout.
 */
#include "platform/ui/Text.h"

#include "platform/resources/Fields.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMeshBuilder.h"

void Text::Fields(FieldVisitor& visitor) {
    GraphicFields(visitor);
    STAGESTRIKE_FIELD(visitor, text);
    STAGESTRIKE_FIELD(visitor, fontSize);
    STAGESTRIKE_FIELD(visitor, bold);
    STAGESTRIKE_FIELD(visitor, alignment);
    STAGESTRIKE_FIELD(visitor, lineSpacing);
    STAGESTRIKE_FIELD(visitor, wrap);
}

Font* Text::GetFont() const {
    return bold ? Font::Bold() : Font::Regular();
}

std::vector<Text::PlacedGlyph> Text::Layout(glm::vec2 rectMin, glm::vec2 rectSize) {
    std::vector<PlacedGlyph> placed;
    Font* font = GetFont();
    if (font == nullptr || text.empty() || fontSize <= 0.0f) {
        return placed;
    }
    // Font size 24 over the base 48 gives 0.5.
    const float k = fontSize / Font::kBaseSize;
    const std::vector<uint32_t> codepoints = Font::DecodeUtf8(text);

    // Break into lines: at newlines, and before a word that would pass the right edge.
    struct Line {
        size_t begin;
        size_t end;
        float width;
    };
    std::vector<Line> lines;
    size_t lineBegin = 0;
    float penX = 0.0f;
    // SIZE_MAX means the current line has no space to break at; a word that is too long then runs
    // past the edge unsplit.
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const uint32_t c = codepoints[i];
        if (c == '\n') {
            lines.push_back({lineBegin, i, penX});
            lineBegin = i + 1;
            penX = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float advance = font->GetGlyph(c).advance * k;
        // Spaces themselves never cause a break. With width 100 and advances of 20, "aaa bbb"
        // overflows at the second b: the first line keeps "aaa" at width 60, and the pen restarts
        // at 20 for the b already passed.
        if (wrap && c != ' ' && penX + advance > rectSize.x && lastSpace != SIZE_MAX &&
            lastSpace >= lineBegin) {
            // Measure the line up to the space, then carry on after it.
            float width = 0.0f;
            for (size_t j = lineBegin; j < lastSpace; ++j) {
                width += font->GetGlyph(codepoints[j]).advance * k;
            }
            lines.push_back({lineBegin, lastSpace, width});
            lineBegin = lastSpace + 1;
            penX = 0.0f;
            for (size_t j = lineBegin; j < i; ++j) {
                penX += font->GetGlyph(codepoints[j]).advance * k;
            }
            // The text carried over holds no space, because the break was at the latest one.
            lastSpace = SIZE_MAX;
        }
        if (c == ' ') {
            lastSpace = i;
        }
        penX += advance;
    }
    // The last line is added even when empty, so a trailing newline adds a line to the block's
    // height.
    lines.push_back({lineBegin, codepoints.size(), penX});

    // Descent is negative, so subtracting it adds to the height.
    const float lineHeight = (font->Ascent() - font->Descent() + font->LineGap()) * k * lineSpacing;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Relies on the declaration order of Alignment, three columns per row: MiddleRight is 5,
    // giving column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = rectMin.y + rectSize.y;  // upper
    if (row == 1) {
        // A block of 40 in a height of 100 starts at 70, leaving 30 above and below.
        top = rectMin.y + (rectSize.y + blockHeight) * 0.5f;
    } else if (row == 2) {
        top = rectMin.y + blockHeight;
    }
    // Centre the glyphs' visible height in the line rather than the font's full box.
    float baseline =
        top - font->Ascent() * k - (lineHeight - (font->Ascent() - font->Descent()) * k) * 0.5f;
    for (const Line& line : lines) {
        float x = rectMin.x;
        if (column == 1) {
            x = rectMin.x + (rectSize.x - line.width) * 0.5f;
        } else if (column == 2) {
            x = rectMin.x + rectSize.x - line.width;
        }
        // Reset for each line so that no kerning reaches across a break.
        uint32_t previous = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            const uint32_t c = codepoints[i];
            if (previous != 0) {
                x += font->Kerning(previous, c) * k;
            }
            const Font::Glyph& glyph = font->GetGlyph(c);
            // Glyphs without width get no quad but still move the pen.
            if (glyph.size.x > 0.0f) {
                const glm::vec2 lo{x + glyph.offset.x * k, baseline + glyph.offset.y * k};
                placed.push_back({c, lo, lo + glyph.size * k, glyph.uvMin, glyph.uvMax});
            }
            x += glyph.advance * k;
            previous = c;
        }
        baseline -= lineHeight;
    }
    return placed;
}

void Text::Build(UiMeshBuilder& builder, const UiRect& rect) {
    const glm::vec4 drawColor = DrawColor();
    Font* font = GetFont();
    if (drawColor.w <= 0.0f || font == nullptr) {
        return;
    }
    // Layout has to run before AtlasTexture: it requests the glyphs, which may be made at that
    // moment, and AtlasTexture uploads those still pending.
    const std::vector<PlacedGlyph> glyphs = Layout(rect.min, rect.size);
    builder.SetTexture(font->AtlasTexture(), true, glm::ivec2(0));  // glyphs are never mipmapped
    for (const PlacedGlyph& g : glyphs) {
        builder.Quad(rect, g.lo, g.hi, g.uvLo, g.uvHi, drawColor);
    }
}
