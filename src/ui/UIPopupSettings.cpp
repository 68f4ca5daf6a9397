/*
 * Shows three switches and changes them, each press working on shared state rather than on a copy
 * held by the popup. Enabling the popup runs CheckSprites, which paints the switches from that
 * state; a press then flips one switch and repaints only that one. Sound and music go through Flip
 * to the stored settings, while vibration goes through VibrationsController. The document buttons
 * share OpenDocument, and okay closes the popup and unlocks the screen beneath it.
 */
#include "ui/UIPopupSettings.h"

#include <string>

#include "core/AppValueController.h"
#include "platform/resources/Fields.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/SoundManager.h"
#include "services/VibrationsController.h"
#include "ui/ScreenControls.h"
#include "ui/UIGameplay.h"
#include "ui/UIMainMenu.h"
#include "ui/UIManager.h"

namespace {

// The key comes from the app values when they exist; the literal serves only when there is no
// controller to ask.
std::string SoundKey() {
    AppValueController* values = AppValueController::Instance.Get();
    return values != nullptr ? values->SoundIndexText : "SoundIndex";
}

std::string MusicKey() {
    AppValueController* values = AppValueController::Instance.Get();
    return values != nullptr ? values->MusicIndexText : "MusicIndex";
}

// On means that the stored text contains a '1' anywhere, so "1" and "10" both read as on, while
// "0" and an empty text read as off.
bool SwitchOn(StoredSettings& store, const std::string& key) {
    return store.GetString(key).find('1') != std::string::npos;
}

// Flips one stored switch and returns its new state; the sound manager hears of it at once, so
// off silences what plays now and music on comes back in this session.
bool Flip(StoredSettings& store, const std::string& key) {
    const bool on = !SwitchOn(store, key);
    // Stored before the sound manager is told, because ApplySwitches is handed no value. A stored
    // "0" gives on = true here, so "1" is written and true returned.
    store.SetString(key, on ? "1" : "0");
    if (SoundManager* sound = SoundManager::Instance.Get(); sound != nullptr) {
        sound->ApplySwitches();
    }
    return on;
}

// An image that is unset or already gone is skipped, so a layout may leave out a button's image.
void Paint(const ObjectRef<Image>& image, const glm::vec4& color) {
    if (Image* target = image.Get(); target != nullptr) {
        target->SetColor(color);
    }
}

void Mark(const ObjectRef<Text>& label, bool on) {
    ScreenControls::SetLabel(label, on ? "ON" : "OFF");
}

// A document that cannot be opened says so, as the menu's links do.
void OpenDocument(UIPopupSettings& popup, std::string AppValueController::*link) {
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        // The member pointer picks which link to read, so one function serves all three documents
        // and takes the link's text at the moment of the press.
        ScreenControls::OpenLinkOrNotify(popup, values->*link, popup.LinkNotice);
    }
}

}  // namespace

void UIPopupSettings::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, SoundButtonImage);
    STAGESTRIKE_FIELD(v, MusicButtonImage);
    STAGESTRIKE_FIELD(v, VibrateButtonImage);
    STAGESTRIKE_FIELD(v, SoundStateText);
    STAGESTRIKE_FIELD(v, MusicStateText);
    STAGESTRIKE_FIELD(v, VibrateStateText);
    STAGESTRIKE_FIELD(v, LinkNotice);
    STAGESTRIKE_FIELD(v, ActiveColor);
    STAGESTRIKE_FIELD(v, DeActiveColor);
}

void UIPopupSettings::Operations(OperationList& ops) {
    ops.Add("UIUpdate", [this] { UIUpdate(); });
    ops.Add("CheckSprites", [this] { CheckSprites(); });
    ops.Add("SetSoundButton", [this] { SetSoundButton(); });
    ops.Add("SetMusicButton", [this] { SetMusicButton(); });
    ops.Add("SetVibrateButton", [this] { SetVibrateButton(); });
    ops.Add("SetOkayButton", [this] { SetOkayButton(); });
    ops.Add("PrivacyButton", [this] { PrivacyButton(); });
    ops.Add("UserAgreementButton", [this] { UserAgreementButton(); });
    ops.Add("LicenseAgreementButton", [this] { LicenseAgreementButton(); });
}

void UIPopupSettings::OnEnabled() {
    CheckSprites();
}

void UIPopupSettings::UIUpdate() {
    CheckSprites();
}

void UIPopupSettings::CheckSprites() {
    if (VibrationsController* vibrations = VibrationsController::Instance.Get();
        vibrations != nullptr) {
        // Called before the state is read, so the button shows what the controller holds
        // afterwards. Without a controller the vibration switch keeps the look it had.
        vibrations->GetVibrateSettings();
        const bool vibrate =
            vibrations->CurrentVibrateStates == VibrationsController::VibrateStates::Active;
        Paint(VibrateButtonImage, vibrate ? ActiveColor : DeActiveColor);
        Mark(VibrateStateText, vibrate);
    }
    StoredSettings& store = SettingsStore::Of(GetWorld());
    const bool sounds = SwitchOn(store, SoundKey());
    Paint(SoundButtonImage, sounds ? ActiveColor : DeActiveColor);
    Mark(SoundStateText, sounds);
    const bool music = SwitchOn(store, MusicKey());
    Paint(MusicButtonImage, music ? ActiveColor : DeActiveColor);
    Mark(MusicStateText, music);
}

void UIPopupSettings::SetSoundButton() {
    const bool on = Flip(SettingsStore::Of(GetWorld()), SoundKey());
    Paint(SoundButtonImage, on ? ActiveColor : DeActiveColor);
    Mark(SoundStateText, on);
}

void UIPopupSettings::SetMusicButton() {
    const bool on = Flip(SettingsStore::Of(GetWorld()), MusicKey());
    Paint(MusicButtonImage, on ? ActiveColor : DeActiveColor);
    Mark(MusicStateText, on);
}

void UIPopupSettings::SetVibrateButton() {
    VibrationsController* vibrations = VibrationsController::Instance.Get();
    if (vibrations == nullptr) {
        return;
    }
    using States = VibrationsController::VibrateStates;
    // The new state is worked out once, before the controller is changed, and the same value
    // drives the colour, the mark and the setting. Active gives false and so becomes Deactive; any
    // other state becomes Active.
    const bool on = vibrations->CurrentVibrateStates != States::Active;
    Paint(VibrateButtonImage, on ? ActiveColor : DeActiveColor);
    Mark(VibrateStateText, on);
    vibrations->SetVibrateSettings(on ? States::Active : States::Deactive);
}

void UIPopupSettings::SetOkayButton() {
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupDestroyPrefabTransform();
    }
    // The popup does not know which screen it was opened over, so it looks for both kinds: here a
    // menu, whose blocking image is switched off, and below a HUD. A screen being destroyed is
    // passed over.
    for (UIMainMenu* menu : GetWorld().FindComponents<UIMainMenu>()) {
        if (!menu->IsBeingDestroyed() && menu->BlockImage) {
            menu->BlockImage->Object().SetActive(false);
        }
    }
    // This also undoes the lock that the pause popup put on the button, since going from pause to
    // settings never runs Resume.
    for (UIGameplay* hud : GetWorld().FindComponents<UIGameplay>()) {
        if (!hud->IsBeingDestroyed() && hud->SettingButton) {
            hud->SettingButton->SetInteractable(true);
        }
    }
    // Control comes back only to a level in play: closed over the menu (or a HUD on its way
    // out after the level ended) the popup must not start the level unseen.
    if (ScreenControls::PlayIsLive()) {
        ScreenControls::SetPlayerControl(true);
    }
}

void UIPopupSettings::PrivacyButton() {
    OpenDocument(*this, &AppValueController::PrivacyLink);
}

void UIPopupSettings::UserAgreementButton() {
    OpenDocument(*this, &AppValueController::UserAgreementLink);
}

void UIPopupSettings::LicenseAgreementButton() {
    OpenDocument(*this, &AppValueController::LicenseAgreementLink);
}
