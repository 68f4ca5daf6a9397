#pragma once

#include "platform/render/Texture.h"
#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/ui/Graphic.h"

// A coloured rectangle, optionally showing a picture, optionally only partly filled: from one
// edge (horizontal, vertical) or swept around the centre (radial, clockwise from the origin).
class Image final : public Graphic {
public:
    STAGESTRIKE_COMPONENT(Image)

    enum class FillMethod { None, Horizontal, Vertical, Radial };

    AssetRef<Texture> picture;  // resource path; none draws the colour alone
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0 to 1
    // Where filling starts: horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
    // radial 0 bottom, 1 right, 2 top, 3 left.
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    bool blocksPresses = false;  // takes presses itself and passes none on

    void Fields(FieldVisitor& visitor) override;
    void Build(UiMeshBuilder& builder, const UiRect& rect) override;

    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value);
    void SetColor(const glm::vec4& value) { color = value; }
    void SetPicture(std::shared_ptr<Texture> texture);
};

STAGESTRIKE_ENUM_NAMES(Image::FillMethod, "None", "Horizontal", "Vertical", "Radial");
