#pragma once

#include "platform/scene/Component.h"
#include "ui/UIManager.h"

// Colours the image on its object from the screen manager's palette whenever it becomes
// enabled, so a screen's colours come from one place.
class UIPaletteColor : public Component {
public:
    STAGESTRIKE_COMPONENT(UIPaletteColor)

    UIManager::ColorPalette Palette = UIManager::ColorPalette::White;

    void Fields(FieldVisitor& v) override;

protected:
    void OnEnabled() override;
};
