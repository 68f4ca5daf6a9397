/*
 * Opens the settings popup, alone or over the menu or the HUD, and checks what each of its buttons
 * does to the store, to the running sound, music and haptics, and to the screen beneath. Each
 * switch is checked on several sides: the stored value, the colour of its image and, where there
 * is one, its mark or its live effect. The Okay tests depend on what lies below the popup, because
 * that decides whether aim and weapon come back on.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/device/Haptics.h"
#include "platform/device/WebOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScreenFixture.h"
#include "ui/UIGameplay.h"
#include "ui/UIMainMenu.h"
#include "ui/UIPopupSettings.h"
#include "weapons/Drill.h"

namespace {

using Names = UIManager::UIPrefabNames;

// Sound and Music each have a Mark child, so the fields name them by path, as in "Sound/Mark"; the
// bare name would fit both. Vibrate has no mark and shows its state by colour alone.
constexpr const char* kPopup = R"({
  "name": "Settings",
  "components": [
    { "type": "UIPopupSettings",
      "fields": { "SoundButtonImage": "Sound", "MusicButtonImage": "Music",
                  "VibrateButtonImage": "Vibrate", "SoundStateText": "Sound/Mark",
                  "MusicStateText": "Music/Mark", "LinkNotice": "Notice",
                  "ActiveColor": [0, 1, 0, 1], "DeActiveColor": [0.5, 0.5, 0.5, 1] } } ],
  "children": [
    { "name": "Sound", "components": [ { "type": "Image" } ],
      "children": [ { "name": "Mark", "components": [ { "type": "Text" } ] } ] },
    { "name": "Music", "components": [ { "type": "Image" } ],
      "children": [ { "name": "Mark", "components": [ { "type": "Text" } ] } ] },
    { "name": "Vibrate", "components": [ { "type": "Image" } ] },
    { "name": "Notice", "active": false, "components": [ { "type": "Text" } ] }
  ]
})";

// These two have to equal ActiveColor and DeActiveColor in the popup above, since the tests
// compare the image colours with them exactly.
const glm::vec4 kOn{0, 1, 0, 1};
const glm::vec4 kOff{0.5f, 0.5f, 0.5f, 1};

class PopupSettingsTest : public ScreenFixture {
protected:
    // The menu and the HUD carry just the parts that the popup touches: the menu's blocker image,
    // and the HUD's settings button.
    PopupSettingsTest() {
        Screen(Names::UIPopupSettings, "Settings", kPopup);
        Screen(Names::MainMenu, "Menu",
               R"({"name": "Menu", "components": [{"type": "UIMainMenu",
                   "fields": {"BlockImage": "Block"}}],
                   "children": [{"name": "Block", "active": false,
                                 "components": [{"type": "Image"}]}]})");
        Screen(Names::UIGameplay, "Hud",
               R"({"name": "Hud", "components": [{"type": "UIGameplay",
                   "fields": {"SettingButton": "Settings"}}],
                   "children": [{"name": "Settings",
                                 "components": [{"type": "Image"}, {"type": "Button"}]}]})");
        SceneObject& weaponObject = Create("Weapon");
        weapon = &weaponObject.AddComponent<Drill>();
        game.CurrentWeeaponObject = &weaponObject;
        Step();
    }

    // Gives the popup five frames to come up and returns null if none is shown, so callers assert
    // on the result before using it. Tests that loop over cases call this again for each case and
    // use the pointer it returns then.
    UIPopupSettings* Open() {
        screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
        Step(5);
        return ShownPopup() != nullptr ? ShownPopup()->GetComponent<UIPopupSettings>() : nullptr;
    }

    Weapon* weapon = nullptr;
};

TEST_F(PopupSettingsTest, TheSoundAndMusicButtonsEachFlipTheirOwnStoredSwitch) {
    enum class Press { Sound, Music };
    struct Case {
        const char* what;
        const char* sound;  // stored before the popup opens
        const char* music;
        Press press;
        const char* soundAfter;
        const char* musicAfter;
    };
    // Each row names both switches before and after one press, so a press that also moved the
    // other switch would fail. With both at "1", pressing Sound must leave "0" and "1".
    const Case cases[] = {
        {"sounds off, music plays on", "1", "1", Press::Sound, "0", "1"},
        {"music off, sounds play on", "1", "1", Press::Music, "1", "0"},
        // A save from when one button switched both: everything stays off but the one pressed.
        {"old save all off, sounds back", "0", "0", Press::Sound, "1", "0"},
        {"old save all off, music back", "0", "0", Press::Music, "0", "1"},
        {"a missing switch reads as off", "", "1", Press::Sound, "1", "1"},
        {"a missing music switch reads as off", "1", "", Press::Music, "1", "1"},
    };
    // Text that holds the character 1 counts as on and anything else as off, which gives the
    // colour expected for a stored value.
    const auto shown = [](const std::string& stored) {
        return stored.find('1') != std::string::npos ? kOn : kOff;
    };
    const auto mark = [](const ObjectRef<Text>& text) { return text->GetText(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switches are stored before the popup opens, because the colours are compared before
        // any press: they have to come from the store, not from the case before.
        store->SetString("SoundIndex", c.sound);
        store->SetString("MusicIndex", c.music);
        UIPopupSettings* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->SoundButtonImage->color, shown(c.sound));
        EXPECT_EQ(popup->MusicButtonImage->color, shown(c.music));
        c.press == Press::Sound ? popup->SetSoundButton() : popup->SetMusicButton();
        EXPECT_EQ(store->GetString("SoundIndex"), c.soundAfter);
        EXPECT_EQ(store->GetString("MusicIndex"), c.musicAfter);
        EXPECT_EQ(popup->SoundButtonImage->color, shown(c.soundAfter));
        EXPECT_EQ(popup->MusicButtonImage->color, shown(c.musicAfter));
        EXPECT_EQ(mark(popup->SoundStateText), shown(c.soundAfter) == kOn ? "ON" : "OFF");
        EXPECT_EQ(mark(popup->MusicStateText), shown(c.musicAfter) == kOn ? "ON" : "OFF");
    }
}

TEST_F(PopupSettingsTest, EachButtonSilencesOnlyItsOwnPartAtOnceAndBringsItBack) {
    AudioSource& music = Create("Music").AddComponent<AudioSource>();
    sound.MusicSource = &music;
    sound.musicLists = {{"UI/Click", 0.5f}};
    sound.NextPlayMusic();
    sound.CreateSoundPrefab(SoundManager::SoundID::Click);
    Step();
    ASSERT_TRUE(music.IsPlaying());
    // The count covers the click but not the music, which plays through its own source. That lets
    // the checks below tell the two apart.
    ASSERT_EQ(sound.PlayingSoundCount(), 1);
    UIPopupSettings* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Opening the popup adds a click and earlier sounds may have ended by now, so the count is
    // taken as it stands and compared after the music press.
    const int playingWithPopup = sound.PlayingSoundCount();  // opening it clicked too
    ASSERT_GE(playingWithPopup, 1);

    // Not at the next level, not at the end of the frame: now, and only the part switched.
    popup->SetMusicButton();
    EXPECT_FALSE(music.IsPlaying());
    // SetNextPlayMusic has to stop and start together with the source, so the switch is checked on
    // both.
    EXPECT_FALSE(sound.SetNextPlayMusic.IsRunning());
    EXPECT_EQ(sound.PlayingSoundCount(), playingWithPopup);
    popup->SetMusicButton();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(sound.SetNextPlayMusic.IsRunning());

    popup->SetSoundButton();
    EXPECT_EQ(sound.PlayingSoundCount(), 0);
    EXPECT_TRUE(music.IsPlaying());
    // A sound asked for while the switch is off must not start at all, so the count stays at zero.
    sound.CreateSoundPrefab(SoundManager::SoundID::Click);
    EXPECT_EQ(sound.PlayingSoundCount(), 0);
    popup->SetSoundButton();
    sound.CreateSoundPrefab(SoundManager::SoundID::Click);
    // Exactly one plays: the new click. The sounds that were cut off do not come back with the
    // switch.
    EXPECT_EQ(sound.PlayingSoundCount(), 1);
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(PopupSettingsTest, TheVibrationButtonStoresTheStateAndSilencesHapticsAtOnce) {
    UIPopupSettings* popup = Open();
    ASSERT_NE(popup, nullptr);
    // This test stores no vibration state before opening, and the button starts in the on colour.
    // The state is kept as the words "Active" and "Deactive", unlike the "0" and "1" of the other
    // two switches.
    EXPECT_EQ(popup->VibrateButtonImage->color, kOn);
    popup->SetVibrateButton();
    EXPECT_EQ(store->GetString("VibrateActive"), "Deactive");
    EXPECT_EQ(popup->VibrateButtonImage->color, kOff);
    EXPECT_FALSE(world->Subsystem<Haptics>().IsEnabled());
    popup->SetVibrateButton();
    EXPECT_EQ(store->GetString("VibrateActive"), "Active");
    EXPECT_EQ(popup->VibrateButtonImage->color, kOn);
    EXPECT_TRUE(world->Subsystem<Haptics>().IsEnabled());
}

TEST_F(PopupSettingsTest, ADocumentThatCannotBeOpenedShowsTheNoticeForAMoment) {
    using Button = void (UIPopupSettings::*)();
    // A pointer to the button's method and a pointer to the link's field let one loop cover three
    // buttons, each paired with its own address.
    struct Case {
        const char* what;
        Button press;
        std::string AppValueController::*link;
        const char* address;
        const char* opener;
        bool noticeShown;
    };
    // The rows vary the program as well as the button: "true" succeeds without opening anything,
    // while the made-up name stands for a program that cannot be started.
    const Case cases[] = {
        {"privacy, opened", &UIPopupSettings::PrivacyButton, &AppValueController::PrivacyLink,
         "https://example.org/privacy", "true", false},
        {"privacy, no opener", &UIPopupSettings::PrivacyButton, &AppValueController::PrivacyLink,
         "https://example.org/privacy", "stagestrike-no-such-opener", true},
        {"user agreement, no opener", &UIPopupSettings::UserAgreementButton,
         &AppValueController::UserAgreementLink, "https://example.org/terms",
         "stagestrike-no-such-opener", true},
        {"licence, no opener", &UIPopupSettings::LicenseAgreementButton,
         &AppValueController::LicenseAgreementLink, "https://example.org/licence",
         "stagestrike-no-such-opener", true},
        {"licence, refused address", &UIPopupSettings::LicenseAgreementButton,
         &AppValueController::LicenseAgreementLink, "", "true", true},
    };
    const std::string opener = WebOpener::OpenerProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WebOpener::SetOpenerProgram(c.opener);
        // The address is written before the popup opens and the button is pressed, so each case
        // meets its own link and opener.
        values.*c.link = c.address;
        UIPopupSettings* popup = Open();
        ASSERT_NE(popup, nullptr);
        // The notice belongs to the popup just opened, so it is looked up anew in each case and
        // must start hidden.
        SceneObject& notice = popup->LinkNotice->Object();
        EXPECT_FALSE(notice.ActiveSelf());
        (popup->*c.press)();
        EXPECT_EQ(notice.ActiveSelf(), c.noticeShown);
        Advance(3.0f);
        EXPECT_FALSE(notice.ActiveSelf()) << "the notice goes again by itself";
    }
    WebOpener::SetOpenerProgram(opener);
}

TEST_F(PopupSettingsTest, OkayOverTheMenuHidesItsBlockerAndLeavesTheLevelUnstarted) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    auto* menu = ShownComponent<UIMainMenu>();
    menu->SettingButton();
    Step(5);
    EXPECT_TRUE(menu->BlockImage->Object().ActiveSelf());
    UIPopupSettings* popup = ShownPopup()->GetComponent<UIPopupSettings>();
    // Opening the popup may itself click, so the count is taken just before Okay and exactly one
    // more is expected.
    const int clicks = Clicks();
    popup->SetOkayButton();
    Step();
    EXPECT_EQ(ShownPopup(), nullptr);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(menu->BlockImage->Object().ActiveSelf());
    // Play has not started: the enemies must not walk behind the menu.
    EXPECT_FALSE(aim.Active);
    EXPECT_FALSE(weapon->Active);
}

TEST_F(PopupSettingsTest, OkayAfterTheLevelEndedUnderTheHudGivesNoControlBack) {
    screens->UICreatePrefabs(static_cast<int>(Names::UIGameplay));
    ASSERT_TRUE(WaitForScreen("Hud"));
    ShownComponent<UIGameplay>()->OpenUIPopUpSettings();
    Step(5);
    game.GameFailProcess();  // the HUD stays on display: this fixture has no failure screen
    ShownPopup()->GetComponent<UIPopupSettings>()->SetOkayButton();
    // Okay normally switches both on over the HUD, as the next test shows. After a failed level
    // the same press must leave them off, even though the HUD is still the screen below.
    EXPECT_FALSE(aim.Active);
    EXPECT_FALSE(weapon->Active);
}

TEST_F(PopupSettingsTest, OkayOverTheHudMakesItsSettingsButtonWorkAgain) {
    screens->UICreatePrefabs(static_cast<int>(Names::UIGameplay));
    ASSERT_TRUE(WaitForScreen("Hud"));
    auto* hud = ShownComponent<UIGameplay>();
    hud->OpenUIPopUpSettings();
    Step(5);
    // Opening the popup from the HUD disables the button that opened it. Checking that first makes
    // the later true a real change, which Okay has to bring about within its own call.
    EXPECT_FALSE(hud->SettingButton->IsInteractable());
    ShownPopup()->GetComponent<UIPopupSettings>()->SetOkayButton();
    EXPECT_TRUE(hud->SettingButton->IsInteractable());
    EXPECT_TRUE(aim.Active);
    EXPECT_TRUE(weapon->Active);
}

}  // namespace
