/*
 * Checks the HUD shown during play: its labels, the tween of its progress bar, its settings button
 * and its crosshair. The fixture registers the HUD's template, sets up a weapon and a level index,
 * and only then shows the screen, so that its first run finds them. The tests call the HUD's
 * methods directly and advance game time against the template's Duration of 0.5 seconds.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenFixture.h"
#include "ui/UIGameplay.h"
#include "weapons/Drill.h"

namespace {

using Names = UIManager::UIPrefabNames;

// Apart from Duration, the fields refer to the children by name, so a renamed child needs its
// field changed too. The bar is authored at 0.8 so that a test can see the HUD empty it at the
// start.
constexpr const char* kHud = R"({
  "name": "Hud",
  "components": [
    { "type": "UIGameplay",
      "fields": { "SettingButton": "Settings", "LevelText": "Level", "CoinText": "Coins",
                  "MaxBulletText": "Max", "CurrentBulletText": "Left",
                  "OutterLevelProgresImage": "Bar", "Duration": 0.5, "Croshair": "Cross" } } ],
  "children": [
    { "name": "Settings", "components": [ { "type": "Image" }, { "type": "Button" } ] },
    { "name": "Level", "components": [ { "type": "Text" } ] },
    { "name": "Coins", "components": [ { "type": "Text" } ] },
    { "name": "Max", "components": [ { "type": "Text" } ] },
    { "name": "Left", "components": [ { "type": "Text" } ] },
    { "name": "Bar", "components": [ { "type": "Image",
        "fields": { "fillMethod": "Horizontal", "fillAmount": 0.8 } } ] },
    { "name": "Cross", "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                               "sizeDelta": [64, 64] } },
        { "type": "Image" } ] }
  ]
})";

class GameplayHudTest : public ScreenFixture {
protected:
    GameplayHudTest() {
        Screen(Names::UIGameplay, "Hud", kHud);
        Screen(Names::UIPopupSettings, "Settings", R"({"name": "Settings"})");
        SceneObject& weaponObject = Create("Weapon");
        weapon = &weaponObject.AddComponent<Drill>();
        weapon->MagazineCapacity = 12;
        game.CurrentWeeaponObject = &weaponObject;
        // The index counts from 0, so 2 reads as level "3" on the label.
        store->SetInt("ACTUALINDEX", 2);
        levels.ActualIndex = 2;
        screens->UICreatePrefabs(static_cast<int>(Names::UIGameplay));
        // ASSERT_TRUE returns from its function and cannot be used in a constructor, so the
        // failure is only recorded here and each test checks hud for null first.
        EXPECT_TRUE(WaitForScreen("Hud"));
        Step();  // its first run
        hud = ShownComponent<UIGameplay>();
    }

    std::string Label(const char* name) {
        return Shown()->Find(name)->GetComponent<Text>()->GetText();
    }
    float Fill() { return hud->OutterLevelProgresImage->FillAmount(); }

    Weapon* weapon = nullptr;
    UIGameplay* hud = nullptr;
};

TEST_F(GameplayHudTest, LabelsShowTheNumberAloneTheCoinsAndTheMagazine) {
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Label("Level"), "3");
    EXPECT_EQ(Label("Coins"), "1000");
    EXPECT_EQ(Label("Max"), "12");
    EXPECT_EQ(Label("Left"), std::to_string(weapon->BulletCount));
    // This fixture never sets the link itself; it has to be there once the HUD has been shown.
    ASSERT_EQ(weapon->uIGameplay.Get(), hud);
    // The weapon tells the HUD after every change of its magazine, by name.
    weapon->BulletCount = 6;
    weapon->uIGameplay->Invoke("ShowUpdateAmmoInfoText");
    EXPECT_EQ(Label("Left"), "6");
}

TEST_F(GameplayHudTest, TheProgressBarStartsEmptyAndTweensToTheShareFelled) {
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Fill(), 0.0f);
    hud->UpdateLevelProgres(3, 12);
    Advance(0.25f);
    // 3 of 12 is 0.25, and half of the 0.5 s has passed, so a steady tween stands at 0.125. The
    // next 0.3 s take it past its end, where the fill has to be the exact share.
    EXPECT_NEAR(Fill(), 0.125f, 0.01f);
    Advance(0.3f);
    EXPECT_FLOAT_EQ(Fill(), 0.25f);
    hud->UpdateLevelProgres(12, 12);
    Advance(0.6f);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

TEST_F(GameplayHudTest, ASecondStepStartsFromWhereTheBarStands) {
    ASSERT_NE(hud, nullptr);
    hud->UpdateLevelProgres(6, 12);
    Advance(0.25f);
    const float midway = Fill();
    EXPECT_GT(midway, 0.1f);
    EXPECT_LT(midway, 0.4f);
    hud->UpdateLevelProgres(9, 12);
    Step();
    // The bar was on its way to 6 / 12 = 0.5. A new tween that began from empty would drop far
    // below midway on this first frame; the 0.01 is slack.
    EXPECT_GE(Fill(), midway - 0.01f);
    Advance(0.6f);
    EXPECT_NEAR(Fill(), 0.75f, 0.01f);
}

TEST_F(GameplayHudTest, ALevelWithoutEnemiesLeavesTheBarAlone) {
    ASSERT_NE(hud, nullptr);
    // 0 of 0 has no share to show, so the bar has to keep its fill instead of taking the result of
    // a division by zero.
    hud->UpdateLevelProgres(0, 0);
    Advance(0.6f);
    EXPECT_EQ(Fill(), 0.0f);
}

TEST_F(GameplayHudTest, SettingsDisableItsButtonAndOpenThePopup) {
    ASSERT_NE(hud, nullptr);
    hud->OpenUIPopUpSettings();
    Step(5);
    EXPECT_FALSE(hud->SettingButton->IsInteractable());
    ASSERT_NE(ShownPopup(), nullptr);
}

TEST_F(GameplayHudTest, TheCrosshairCentresOnTheScreenPoint) {
    ASSERT_NE(hud, nullptr);
    for (glm::vec2 point : {glm::vec2(540, 960), glm::vec2(100, 1800), glm::vec2(1000, 40)}) {
        hud->PlaceCroshair(point);
        UiRect rect;
        ASSERT_TRUE(UiLayout::Compute(hud->Croshair->Object(), rect));
        // The rectangle's centre is converted with ToScreen because the point was given in screen
        // coordinates, not in the rectangle's own.
        const glm::vec2 centre = rect.ToScreen(rect.min + rect.size * 0.5f);
        EXPECT_NEAR(centre.x, point.x, 0.5f);
        EXPECT_NEAR(centre.y, point.y, 0.5f);
    }
}

}  // namespace
