#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/resources/Fields.h"
#include "platform/ui/Graphic.h"

class Font;

// A label: UTF-8 text in DejaVu Sans (regular or bold), wrapped at word boundaries to its
// rectangle's width and aligned inside it.
class Text final : public Graphic {
public:
    STAGESTRIKE_COMPONENT(Text)

    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    std::string text;
    float fontSize = 48.0f;  // canvas units per em
    bool bold = false;
    Alignment alignment = Alignment::MiddleCenter;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool wrap = true;

    void Fields(FieldVisitor& visitor) override;
    void Build(UiMeshBuilder& builder, const UiRect& rect) override;

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }

    // One placed character: its quad in the rectangle's space.
    struct PlacedGlyph {
        uint32_t codepoint;
        glm::vec2 lo;
        glm::vec2 hi;
        glm::vec2 uvLo;
        glm::vec2 uvHi;
    };
    // Lays the text out inside a rectangle (its own space, min corner and size).
    std::vector<PlacedGlyph> Layout(glm::vec2 rectMin, glm::vec2 rectSize);

private:
    Font* GetFont() const;
};

STAGESTRIKE_ENUM_NAMES(Text::Alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                       "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
