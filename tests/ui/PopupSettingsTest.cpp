#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"

#include "platform/device/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/ScreenFixture.h"
#include "ui/UIGameplay.h"
#include "ui/UIMainMenu.h"
#include "ui/UIPopupSettings.h"
#include "weapons/Drill.h"

namespace {

using Names = UIManager::UIPrefabNames;

constexpr const char* kPopup = R"({
  "name": "Settings",
  "components": [
    { "type": "UIPopupSettings",
      "fields": { "SoundButtonImage": "Sound", "VibrateButtonImage": "Vibrate",
                  "ActiveColor": [0, 1, 0, 1], "DeActiveColor": [0.5, 0.5, 0.5, 1] } } ],
  "children": [
    { "name": "Sound", "components": [ { "type": "Image" } ] },
    { "name": "Vibrate", "components": [ { "type": "Image" } ] }
  ]
})";

const glm::vec4 kOn{0, 1, 0, 1};
const glm::vec4 kOff{0.5f, 0.5f, 0.5f, 1};

class PopupSettingsTest : public ScreenFixture {
protected:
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

    UIPopupSettings* Open() {
        screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
        Step(5);
        return ShownPopup() != nullptr ? ShownPopup()->GetComponent<UIPopupSettings>() : nullptr;
    }

    Weapon* weapon = nullptr;
};

TEST_F(PopupSettingsTest, TheSoundButtonFlipsSoundAndMusicTogether) {
    struct Case {
        const char* sound;
        const char* music;
        glm::vec4 shown;
        const char* afterPress;
        glm::vec4 shownAfter;
    };
    const Case cases[] = {
        {"1", "1", kOn, "0", kOff},
        {"0", "0", kOff, "1", kOn},
        {"1", "0", kOn, "0", kOff},  // music off in storage: the popup follows the sound switch
        {"", "1", kOff, "1", kOn},   // a missing switch reads as off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sound '") + c.sound + "' music '" + c.music + "'");
        store->SetString("SoundIndex", c.sound);
        store->SetString("MusicIndex", c.music);
        UIPopupSettings* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->SoundButtonImage->color, c.shown);
        popup->SetSoundButton();
        EXPECT_EQ(store->GetString("SoundIndex"), c.afterPress);
        EXPECT_EQ(store->GetString("MusicIndex"), c.afterPress);
        EXPECT_EQ(popup->SoundButtonImage->color, c.shownAfter);
    }
}

TEST_F(PopupSettingsTest, TheSoundButtonSilencesWhatPlaysAtOnceAndBringsTheMusicBack) {
    AudioSource& music = Create("Music").AddComponent<AudioSource>();
    sound.MusicSource = &music;
    sound.musicLists = {{"UI/Click", 0.5f}};
    sound.NextPlayMusic();
    sound.CreateSoundPrefab(SoundManager::SoundID::Click);
    Step();
    ASSERT_TRUE(music.IsPlaying());
    ASSERT_EQ(sound.PlayingSoundCount(), 1);
    UIPopupSettings* popup = Open();
    ASSERT_NE(popup, nullptr);
    const int playingWithPopup = sound.PlayingSoundCount();  // opening it clicked too

    popup->SetSoundButton();
    // Not at the next level, not at the end of the frame: now.
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_GE(playingWithPopup, 1);
    EXPECT_EQ(sound.PlayingSoundCount(), 0);
    EXPECT_FALSE(sound.SetNextPlayMusic.IsRunning());

    popup->SetSoundButton();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(sound.SetNextPlayMusic.IsRunning());
}

TEST_F(PopupSettingsTest, TheVibrationButtonStoresTheStateAndSilencesHapticsAtOnce) {
    UIPopupSettings* popup = Open();
    ASSERT_NE(popup, nullptr);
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

TEST_F(PopupSettingsTest, OkayOverTheMenuHidesItsBlockerAndLeavesTheLevelUnstarted) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    auto* menu = ShownComponent<UIMainMenu>();
    menu->SettingButton();
    Step(5);
    EXPECT_TRUE(menu->BlockImage->Object().ActiveSelf());
    UIPopupSettings* popup = ShownPopup()->GetComponent<UIPopupSettings>();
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
    EXPECT_FALSE(aim.Active);
    EXPECT_FALSE(weapon->Active);
}

TEST_F(PopupSettingsTest, OkayOverTheHudMakesItsSettingsButtonWorkAgain) {
    screens->UICreatePrefabs(static_cast<int>(Names::UIGameplay));
    ASSERT_TRUE(WaitForScreen("Hud"));
    auto* hud = ShownComponent<UIGameplay>();
    hud->OpenUIPopUpSettings();
    Step(5);
    EXPECT_FALSE(hud->SettingButton->IsInteractable());
    ShownPopup()->GetComponent<UIPopupSettings>()->SetOkayButton();
    EXPECT_TRUE(hud->SettingButton->IsInteractable());
    EXPECT_TRUE(aim.Active);
    EXPECT_TRUE(weapon->Active);
}

}  // namespace
