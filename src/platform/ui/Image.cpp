/*
 * Turns an image's rectangle into textured, coloured geometry. Build takes its colour from
 * DrawColor and its texture from the picture, or plain white without one, then emits either one
 * quad, trimmed along an axis for linear fills, or a fan of triangles for a radial fill.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/resources/Fields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMeshBuilder.h"

void Image::Fields(FieldVisitor& visitor) {
    GraphicFields(visitor);
    STAGESTRIKE_FIELD(visitor, picture);
    STAGESTRIKE_FIELD(visitor, fillMethod);
    STAGESTRIKE_FIELD(visitor, fillAmount);
    STAGESTRIKE_FIELD(visitor, fillOrigin);
    STAGESTRIKE_FIELD(visitor, fillClockwise);
    STAGESTRIKE_FIELD(visitor, blocksPresses);
}

void Image::SetFillAmount(float value) {
    fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void Image::SetPicture(std::shared_ptr<Texture> texture) {
    // The name is read before the pointer is moved from; a null texture clears path and loaded
    // together.
    picture.path = texture ? texture->Name() : std::string();
    picture.loaded = std::move(texture);
}

void Image::Build(UiMeshBuilder& builder, const UiRect& rect) {
    const glm::vec4 drawColor = DrawColor();
    if (drawColor.w <= 0.0f) {
        return;
    }
    Texture* texture = picture.Get();
    if (texture == nullptr) {
        texture = Texture::White().get();
    }
    const unsigned id = texture->Id();
    builder.SetTexture(id, false, texture->Size());
    // Clamped again because fillAmount is a public field that can be set without SetFillAmount.
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    glm::vec2 lo = rect.min;
    glm::vec2 hi = rect.min + rect.size;
    glm::vec2 uvLo{0.0f};
    glm::vec2 uvHi{1.0f};
    switch (fillMethod) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            // Position and texture coordinate are cut by the same share, so the picture is
            // cropped, not squashed. With width 200 and amount 0.25, origin 0 keeps the left 50
            // units and u from 0 to 0.25; any other origin keeps the right 50 and u from 0.75 to
            // 1.
            if (fillOrigin == 0) {
                hi[axis] = lo[axis] + rect.size[axis] * amount;
                uvHi[axis] = amount;
            } else {
                lo[axis] = hi[axis] - rect.size[axis] * amount;
                uvLo[axis] = 1.0f - amount;
            }
            break;
        }
        case FillMethod::Radial: {
            if (amount <= 0.0f) {
                return;
            }
            // A fan from the centre, swept from the origin's direction; each step a thin wedge
            // clipped to the rectangle by projecting the direction onto its border.
            const glm::vec2 centre = rect.min + rect.size * 0.5f;
            const float startAngles[4] = {-glm::half_pi<float>(), 0.0f, glm::half_pi<float>(),
                                          glm::pi<float>()};
            const float start = startAngles[std::clamp(fillOrigin, 0, 3)];
            // Angles grow counter-clockwise with y up, so a clockwise fill sweeps negatively.
            const float sweep = glm::two_pi<float>() * amount * (fillClockwise ? -1.0f : 1.0f);
            // A full turn takes 64 wedges and a quarter 16; tiny amounts still get two.
            const int steps = std::max(2, static_cast<int>(std::ceil(64 * amount)));
            auto border = [&](float angle) {
                const glm::vec2 d{std::cos(angle), std::sin(angle)};
                const glm::vec2 half = rect.size * 0.5f;
                // Distances along d to the vertical and horizontal sides; the nearer is the
                // border. The huge value replaces a division by almost zero: at angle 0 in a 200
                // by 100 rectangle, tx is 100 and wins.
                const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
                const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
                return centre + d * std::min(tx, ty);
            };
            auto uvOf = [&](glm::vec2 p) { return (p - rect.min) / rect.size; };
            glm::vec2 previous = border(start);
            for (int i = 1; i <= steps; ++i) {
                const glm::vec2 next = border(start + sweep * static_cast<float>(i) / steps);
                builder.Triangle(rect, {centre, previous, next},
                                 {uvOf(centre), uvOf(previous), uvOf(next)}, drawColor);
                previous = next;
            }
            return;
        }
    }
    // A linear fill of 0 or a rectangle without area ends up here and draws nothing.
    if (hi.x <= lo.x || hi.y <= lo.y) {
        return;
    }
    builder.Quad(rect, lo, hi, uvLo, uvHi, drawColor);
}
