#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/PointerPressReceiver.h"

class Image;
class Text;

// The screen between levels, with the level already built behind it: the level caption, the coin
// and star balances, play, settings, store and two social links. A press anywhere that no button
// takes starts play too. The labels are read when a fresh menu becomes active and not refreshed
// while it stays.
class UIMainMenu : public Component, public PointerPressReceiver {
public:
    STAGESTRIKE_COMPONENT(UIMainMenu)

    ObjectRef<Text> LevelText;
    ObjectRef<Text> CoinText;
    ObjectRef<Image> BlockImage;  // covers the menu while the settings popup is open
    ObjectRef<Text> GoldText;     // the star balance, beside the coins
    ObjectRef<Text> LinkNotice;   // shown for a moment when a social link cannot be opened

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void UIUpdate();
    // The HUD, and the aim and the weapon switched on together.
    void SetPlayButton();
    void OnPointerDown(const PointerPress& press) override;
    void SettingButton();
    void StoreButton();
    void SetInstagramButton();
    void SetTwitterButton();
    void ShootDisable();
    void UIChange(int index);

protected:
    void OnEnabled() override;
};
