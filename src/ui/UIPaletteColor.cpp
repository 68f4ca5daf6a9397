/*
 * Hands its own image to the screen manager for colouring each time it is enabled; without a
 * manager or an image, nothing changes.
 */
#include "ui/UIPaletteColor.h"

#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

void UIPaletteColor::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, Palette);
}

void UIPaletteColor::OnEnabled() {
    UIManager* screens = UIManager::Instance.Get();
    Image* image = Object().GetComponent<Image>();
    if (screens != nullptr && image != nullptr) {
        screens->SetColorPalette(Palette, {image});
    }
}
