/*
 * Drives the main menu through the screen manager and checks its labels, its link notice and the
 * ways in which play starts or is held back. A test asks for the menu by number, waits until it is
 * on display, then calls the menu's methods or injects real presses. The outcome is read from
 * state shared with the fixture: the aim and weapon switches, the balances, the store and the name
 * of the screen shown.
 */
#include <gtest/gtest.h>

#include "platform/device/WebOpener.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScreenFixture.h"
#include "ui/UIMainMenu.h"
#include "weapons/Drill.h"

namespace {

using Names = UIManager::UIPrefabNames;

// A menu whose whole area takes presses, with a store button in the lower left corner and a
// blocker over everything that shows while the settings popup is open.
constexpr const char* kMenu = R"({
  "name": "Menu",
  "components": [
    { "type": "Image", "fields": { "color": [0, 0, 0, 0] } },
    { "type": "UIMainMenu",
      "fields": { "LevelText": "Level", "CoinText": "Coins", "GoldText": "Stars",
                  "LinkNotice": "Notice", "BlockImage": "Block" } } ],
  "children": [
    { "name": "Level", "components": [ { "type": "Text" } ] },
    { "name": "Coins", "components": [ { "type": "Text" } ] },
    { "name": "Stars", "components": [ { "type": "Text" } ] },
    { "name": "Notice", "active": false, "components": [ { "type": "Text" } ] },
    { "name": "Store", "position": [150, 150, 0],
      "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [0, 0],
                                               "sizeDelta": [200, 200] } },
        { "type": "Image" },
        { "type": "Button", "fields": { "onClick": [
          { "target": ".", "component": "UIMainMenu", "operation": "StoreButton" } ] } } ] },
    { "name": "Block", "active": false,
      "components": [ { "type": "Image", "fields": { "color": [0, 0, 0, 0.5],
                                                      "blocksPresses": true } } ] }
  ]
})";

class MainMenuTest : public ScreenFixture {
protected:
    // The HUD, store and settings are bare named objects, because these tests look only at whether
    // they come up. The weapon has to be the game's current one for the menu's switching of it to
    // be visible in the tests.
    MainMenuTest() {
        Screen(Names::MainMenu, "Menu", kMenu);
        Screen(Names::UIGameplay, "Hud", R"({"name": "Hud"})");
        Screen(Names::UIStore, "Store", R"({"name": "Store"})");
        Screen(Names::UIPopupSettings, "Settings", R"({"name": "Settings"})");
        SceneObject& weaponObject = Create("Weapon");
        weapon = &weaponObject.AddComponent<Drill>();
        game.CurrentWeeaponObject = &weaponObject;
    }

    UIMainMenu* Menu() { return ShownComponent<UIMainMenu>(); }
    // Falls back to a default when no screen is up or it has no such child, so a wrong name fails
    // the comparison instead of dereferencing null. A child that is found must carry a Text.
    std::string Label(const char* name) {
        SceneObject* object = Shown() != nullptr ? Shown()->Find(name) : nullptr;
        return object != nullptr ? object->GetComponent<Text>()->GetText() : "";
    }
    // The press and the release are injected with a frame between them, so the input sees a finger
    // go down and then come up rather than both at once.
    void Tap(glm::vec2 position) {
        Input().InjectDown(position);
        Step();
        Input().InjectUp(position);
        Step();
    }

    Weapon* weapon = nullptr;
};

TEST_F(MainMenuTest, ShowsTheLevelNumberAndTheBalanceReadWhenItBecameActive) {
    store->SetInt("ACTUALINDEX", 4);
    // The stored index and the live one are set alike. The index counts from zero and the label
    // from one, so 4 reads as LEVEL 5.
    levels.ActualIndex = 4;
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    EXPECT_EQ(Label("Level"), "LEVEL 5");
    EXPECT_EQ(Label("Coins"), "1000");

    values.GameMoneyEconomy(250);
    Step(10);
    EXPECT_EQ(Label("Coins"), "1000");  // not refreshed while it stays
    // Asking for the menu again makes it read the balance afresh: 1000 plus the 250 credited above
    // gives 1250.
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    Step(5);
    EXPECT_EQ(Label("Coins"), "1250");
}

TEST_F(MainMenuTest, TheStarsOfAWinShowAsABalanceBesideTheCoins) {
    values.GOLD = 0;
    values.CollectCount = 1;
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    EXPECT_EQ(Label("Stars"), "0");
    values.GameGoldEconomy(values.CollectCount);  // what a won level's screen credits
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    EXPECT_EQ(Label("Stars"), "1");
    EXPECT_EQ(store->GetInt("GOLD"), 1);
}

TEST_F(MainMenuTest, ASocialLinkThatCannotBeOpenedShowsANoticeForAMoment) {
    // The opener is set through static functions and would outlive this test's fixture, so the old
    // value is kept here and put back at the end.
    const std::string opener = WebOpener::OpenerProgram();
    // The standard command "true" ignores its arguments and exits with success, so the link counts
    // as opened without a browser coming up.
    WebOpener::SetOpenerProgram("true");
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    SceneObject* notice = Shown()->Find("Notice");
    values.InstagramLink = "https://example.org/photos";
    Menu()->SetInstagramButton();
    EXPECT_FALSE(notice->ActiveSelf());
    values.TwitterLink = "";  // refused: nothing to open
    Menu()->SetTwitterButton();
    EXPECT_TRUE(notice->ActiveSelf());
    Advance(3.0f);
    EXPECT_FALSE(notice->ActiveSelf());
    WebOpener::SetOpenerProgram(opener);
}

TEST_F(MainMenuTest, PlayAsksForTheHudAndSwitchesAimAndWeaponOnAtOnce) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    Menu()->SetPlayButton();
    // No frame runs between the press and these checks, so the switches must flip inside the call,
    // before the HUD arrives.
    EXPECT_TRUE(aim.Active);
    EXPECT_TRUE(weapon->Active);
    EXPECT_TRUE(WaitForScreen("Hud"));
}

TEST_F(MainMenuTest, ShootDisableSwitchesBothOff) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    aim.Active = true;
    weapon->Active = true;
    Menu()->ShootDisable();
    EXPECT_FALSE(aim.Active);
    EXPECT_FALSE(weapon->Active);
}

TEST_F(MainMenuTest, APressOnTheBackgroundPlaysAndAPressOnAButtonDoesNot) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    // The point is the store button's own position. The menu's full-area image lies under it as
    // well, so this shows that the button takes the press and play does not start.
    Tap({150.0f, 150.0f});  // the store button
    EXPECT_FALSE(aim.Active);
    EXPECT_TRUE(WaitForScreen("Store"));

    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    Tap({540.0f, 1200.0f});
    EXPECT_TRUE(aim.Active);
    EXPECT_TRUE(weapon->Active);
    EXPECT_TRUE(WaitForScreen("Hud"));
}

TEST_F(MainMenuTest, WhileTheSettingsPopupIsOpenTheBlockerTakesPresses) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    Menu()->SettingButton();
    Step(5);
    ASSERT_NE(ShownPopup(), nullptr);
    EXPECT_TRUE(Menu()->BlockImage->Object().ActiveSelf());
    // The same point starts play in the test above. Here the blocker is showing and takes the
    // press, so neither the aim nor the screen changes.
    Tap({540.0f, 1200.0f});
    Step(5);
    EXPECT_FALSE(aim.Active);
    EXPECT_EQ(ShownName(), "Menu");
}

}  // namespace
