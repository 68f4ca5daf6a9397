#include "ui/UIPaletteColor.h"

#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

void UIPaletteColor::Fields(FieldVisitor& v) {
    Field(v, "Palette", Palette);
}

void UIPaletteColor::OnEnabled() {
    UIManager* screens = UIManager::Instance.Get();
    Image* image = Object().GetComponent<Image>();
    if (screens != nullptr && image != nullptr) {
        screens->SetColorPalette(Palette, {image});
    }
}
