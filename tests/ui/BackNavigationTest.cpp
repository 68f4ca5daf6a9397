/*
 * Drives the back key through screens and popups and checks where it leads. The fixture registers
 * bare screens that carry at most the one component the key has to deal with. Each test shows a
 * screen, presses back and reads the names of the screen and the popup on display. Switches take
 * several frames, so the tests wait or step before they read those names.
 */
#include <gtest/gtest.h>

#include "platform/input/BackKey.h"
#include "ui/ScreenControls.h"
#include "ui/ScreenFixture.h"
#include "ui/UIPopupPause.h"

namespace {

using Names = UIManager::UIPrefabNames;

class BackNavigationTest : public ScreenFixture {
protected:
    BackNavigationTest() {
        Screen(Names::MainMenu, "Menu", R"({"name": "Menu"})");
        Screen(Names::UIStore, "Store",
               R"({"name": "Store", "components": [{"type": "UIStore"}]})");
        Screen(Names::UIChestReward, "Chest",
               R"({"name": "Chest", "components": [{"type": "UIChestReward"}]})");
        Screen(Names::UIGameplay, "Hud",
               R"({"name": "Hud", "components": [{"type": "UIGameplay"}]})");
        Screen(Names::UIPopupSettings, "Settings",
               R"({"name": "Settings", "components": [{"type": "UIPopupSettings"}]})");
        Screen(Names::UIPopupPause, "Pause",
               R"({"name": "Pause", "components": [{"type": "UIPopupPause"}]})");
        Step();
    }

    // A failed ASSERT_TRUE returns from this helper only: the failure is recorded, but the calling
    // test goes on.
    void Show(Names screen, const std::string& name) {
        screens->UICreatePrefabs(static_cast<int>(screen));
        ASSERT_TRUE(WaitForScreen(name));
    }
    void PressBack() {
        world->Subsystem<BackKey>().Inject();
        Step(30);  // time for any switch it starts to end
    }
    // Empty when no popup is on display, so the tests can compare names without a null check.
    std::string PopupName() const { return ShownPopup() != nullptr ? ShownPopup()->Name() : ""; }
};

}  // namespace

TEST_F(BackNavigationTest, BackLeavesTheStoreAndTheChestForTheMenuAndDoesNothingOnTheMenu) {
    const struct {
        Names screen;
        const char* name;
    } cases[] = {
        {Names::UIStore, "Store"}, {Names::UIChestReward, "Chest"}, {Names::MainMenu, "Menu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.screen, c.name);
        // Taken before the press, so that the menu case can tell the very same object from a new
        // one of the same name.
        ObjectRef<SceneObject> before = Shown();
        PressBack();
        EXPECT_EQ(ShownName(), "Menu");
        if (c.screen == Names::MainMenu) {
            EXPECT_EQ(Shown(), before.Get()) << "the menu stays as it is";
        }
    }
}

TEST_F(BackNavigationTest, BackClosesThePopupOnDisplayAsItsOkayDoes) {
    Show(Names::MainMenu, "Menu");
    screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
    Step(30);
    ASSERT_EQ(PopupName(), "Settings");
    PressBack();
    EXPECT_EQ(PopupName(), "");
    EXPECT_EQ(ShownName(), "Menu");
}

TEST_F(BackNavigationTest, BackDuringPlayPausesItAndBackAgainResumes) {
    Show(Names::UIGameplay, "Hud");
    // Play has to be on for back to pause; the end of the test presses it with play off and gets
    // no popup.
    ScreenControls::SetPlayerControl(true);
    PressBack();
    ASSERT_EQ(PopupName(), "Pause");
    EXPECT_FALSE(aim.Active) << "the enemies wait while the game is paused";
    PressBack();
    EXPECT_EQ(PopupName(), "");
    EXPECT_TRUE(aim.Active);

    // Not while play is off (a result on its way, a level being set up).
    ScreenControls::SetPlayerControl(false);
    PressBack();
    EXPECT_EQ(PopupName(), "");
}

TEST_F(BackNavigationTest, ThePausePopupOpensTheSettingsOrLeavesTheLevelForTheMenu) {
    Show(Names::UIGameplay, "Hud");
    ScreenControls::SetPlayerControl(true);
    UIPopupPause::Open();
    Step(30);
    ASSERT_EQ(PopupName(), "Pause");
    // The settings take the pause popup's place and the game stays paused, so a single back press
    // then resumes play without passing through the pause popup again.
    ShownPopup()->GetComponent<UIPopupPause>()->OpenSettings();
    Step(30);
    ASSERT_EQ(PopupName(), "Settings");
    EXPECT_FALSE(aim.Active);
    PressBack();  // the settings' okay: play again
    EXPECT_TRUE(aim.Active);

    UIPopupPause::Open();
    Step(30);
    ASSERT_EQ(PopupName(), "Pause");
    ShownPopup()->GetComponent<UIPopupPause>()->BackToMenu();
    EXPECT_TRUE(WaitForScreen("Menu", 5.0f));
    Step(30);
    EXPECT_EQ(PopupName(), "");
    EXPECT_TRUE(game.LevelReady()) << "the level is built afresh behind the menu";
    // Leaving for the menu closes the popup but does not resume play, unlike back or the settings'
    // okay.
    EXPECT_FALSE(aim.Active);
}
