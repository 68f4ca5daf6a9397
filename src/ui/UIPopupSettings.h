#pragma once

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

class Image;
class Text;

// The settings popup, opened over the main menu or the HUD: the sound effects, music and vibration
// switches, each shown by its button's colour and an on/off mark, the three documents, and okay,
// which closes the popup and gives the player control again. The switches live in the stored
// settings ("SoundIndex" for the effects, "MusicIndex" for the music, one key each, so a save
// from when one button flipped both reads the same); the popup keeps nothing of its own.
class UIPopupSettings : public Component {
public:
    STAGESTRIKE_COMPONENT(UIPopupSettings)

    ObjectRef<Image> SoundButtonImage;  // the sound effects switch
    ObjectRef<Image> MusicButtonImage;
    ObjectRef<Image> VibrateButtonImage;
    // "ON" or "OFF" on each switch, so its state reads without telling the colours apart.
    ObjectRef<Text> SoundStateText;
    ObjectRef<Text> MusicStateText;
    ObjectRef<Text> VibrateStateText;
    ObjectRef<Text> LinkNotice;  // shown for a moment when a document cannot be opened
    glm::vec4 ActiveColor{0.30f, 0.80f, 0.35f, 1.0f};    // a switch that is on
    glm::vec4 DeActiveColor{0.55f, 0.57f, 0.62f, 1.0f};  // a switch that is off

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void UIUpdate();
    void CheckSprites();
    void SetSoundButton();
    void SetMusicButton();
    void SetVibrateButton();
    void SetOkayButton();
    void PrivacyButton();
    void UserAgreementButton();
    void LicenseAgreementButton();

protected:
    void OnEnabled() override;
};
