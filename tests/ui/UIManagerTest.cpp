/*
 * Drives the screen manager through requests, closes and display changes, and checks what ends up
 * on display. Screens and popups are requested by number, and frames are then stepped so that
 * outros, loading and replacement can run. The tests read the result from the current screen or
 * popup, the container's children, the switching flags and the number of click sounds. Small
 * templates without animations keep most switches down to a few frames, and the tests about timing
 * add outros of known length.
 */
#include <gtest/gtest.h>

#include "platform/animation/UIScreenAnimation.h"
#include "platform/base/Log.h"
#include "platform/render/Display.h"
#include "platform/ui/Image.h"
#include "ui/ScreenFixture.h"

namespace {

using Names = UIManager::UIPrefabNames;

class UIManagerTest : public ScreenFixture {
protected:
    UIManagerTest() {
        Screen(Names::MainMenu, "Menu", R"({"name": "Menu"})");
        Screen(Names::UIStore, "Store", R"({"name": "Store"})");
        Screen(Names::UIPopupSettings, "Settings", R"({"name": "Settings"})");
    }

    // Puts a screen with an outro of the given length on display by hand.
    SceneObject& Displayed(const std::string& name, float outroSeconds) {
        // The screen goes straight into the container without a request, so it makes no click and
        // starts no switch, yet the manager still reports it as the current screen.
        Outro(name, outroSeconds);
        SceneObject& screen = Create(name, screensContainer);
        screen.AddComponent<UIScreenAnimation>().Animation.path = "UIAnimations/" + name;
        return screen;
    }

    // Seconds from a request of the store until it is shown.
    float SwitchSeconds() {
        const double start = world->Time().time;
        screens->UICreatePrefabs(static_cast<int>(Names::UIStore));
        // The limit of 600 frames keeps a switch that never finishes from hanging the run; the
        // caller's upper bound then reports it. Time is read from the world's clock, so the speed
        // of the machine plays no part.
        for (int frame = 0; frame < 600 && ShownName() != "Store"; ++frame) {
            Step();
        }
        return static_cast<float>(world->Time().time - start);
    }
};

// Both requests come before any frame is stepped, so the second meets a switch already under way.
// It is neither queued nor heard: the menu arrives and one click is counted, not two.
TEST_F(UIManagerTest, ASecondRequestDuringASwitchIsDropped) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    screens->UICreatePrefabs(static_cast<int>(Names::UIStore));
    EXPECT_TRUE(screens->IsSwitching());
    Step(10);
    EXPECT_EQ(ShownName(), "Menu");
    EXPECT_EQ(screensContainer->Children().size(), 1u);
    EXPECT_FALSE(screens->IsSwitching());
    EXPECT_EQ(Clicks(), 1);

    // Once the switch is over, the next request is served.
    screens->UICreatePrefabs(static_cast<int>(Names::UIStore));
    EXPECT_TRUE(WaitForScreen("Store"));
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(UIManagerTest, RequestingTheScreenOnDisplayMakesAFreshOne) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    // The reference turns empty once its object is destroyed, which is how the test proves the old
    // menu is really gone and not merely replaced as the current screen.
    ObjectRef<SceneObject> first = Shown();
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    Step(5);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_NE(Shown(), first.Get());
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(screensContainer->Children().size(), 1u);
}

TEST_F(UIManagerTest, TheSwitchWaitsForTheLongestOutroOnDisplay) {
    struct Case {
        std::vector<float> outros;  // seconds, one screen each under the container
        float wait;
    };
    // The two mixed cases tell the longest outro apart from other rules: 0.4 and 0.7 must give 0.7
    // in either order, not the first, the last or the sum of 1.1.
    const Case cases[] = {{{}, 0.0f}, {{0.4f}, 0.4f}, {{0.4f, 0.7f}, 0.7f}, {{0.7f, 0.4f}, 0.7f}};
    for (const Case& c : cases) {
        // Iterates over a copy of the child list, so destroying a screen cannot disturb the loop.
        for (SceneObject* old : std::vector<SceneObject*>(screensContainer->Children())) {
            world->Destroy(old);
        }
        // This frame clears the store left by the previous case. Were it still on display,
        // SwitchSeconds would see the name "Store" at once and measure no wait.
        Step();
        for (size_t i = 0; i < c.outros.size(); ++i) {
            Displayed("Old" + std::to_string(i), c.outros[i]);
        }
        Step();
        const float seconds = SwitchSeconds();
        SCOPED_TRACE(testing::Message() << c.outros.size() << " screens, wait " << c.wait);
        EXPECT_GE(seconds, c.wait);
        // The load takes a frame, the outro's wait ends on a frame boundary.
        EXPECT_LE(seconds, c.wait + 4 * kFrameTime);
        EXPECT_EQ(screensContainer->Children().size(), 1u);
    }
}

// Screens and popups switch independently: the popup is up within five frames while the one second
// outro still holds the old screen in place.
TEST_F(UIManagerTest, APopupOpensWhileAScreenSwitchRuns) {
    Displayed("Slow", 1.0f);
    Step();
    screens->UICreatePrefabs(static_cast<int>(Names::UIStore));
    screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
    Step(5);
    ASSERT_NE(ShownPopup(), nullptr);
    EXPECT_EQ(ShownPopup()->Name(), "Settings");
    EXPECT_TRUE(screens->IsSwitching());
    EXPECT_EQ(ShownName(), "Slow");
    EXPECT_TRUE(WaitForScreen("Store"));
    // A screen switch leaves the popup in place.
    EXPECT_NE(ShownPopup(), nullptr);
}

TEST_F(UIManagerTest, ANumberWithoutAnEntryKeepsTheScreenAndTakesTheNextRequest) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    ObjectRef<SceneObject> menu = Shown();
    const int clicks = Clicks();
    // The constructor lists no entry for this number, so the request starts a switch that finds
    // nothing to show. It must end by itself, or later requests would be dropped as in the test
    // above.
    screens->UICreatePrefabs(static_cast<int>(Names::None));
    Step(5);
    EXPECT_EQ(Shown(), menu.Get());
    EXPECT_FALSE(screens->IsSwitching());
    EXPECT_EQ(Clicks(), clicks + 1);  // its outro still played
    screens->UICreatePrefabs(static_cast<int>(Names::UIStore));
    EXPECT_TRUE(WaitForScreen("Store"));
}

TEST_F(UIManagerTest, ATemplateThatCannotLoadKeepsTheScreenAndFreesTheSwitch) {
    // Here the list entry and the file both exist and only the parsing fails, so the switch gets
    // further than with an unknown number before it has to be given up.
    Screen(Names::UIChestReward, "Broken", "{ not json");
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    ObjectRef<SceneObject> menu = Shown();
    {
        // The capture covers the failing request only; the error must name the template's path so
        // that the broken file can be found.
        Log::Capture log;
        screens->UICreatePrefabs(static_cast<int>(Names::UIChestReward));
        Step(5);
        EXPECT_TRUE(log.ContainsError("UIPrefabs/Broken"));
    }
    EXPECT_EQ(Shown(), menu.Get());
    EXPECT_FALSE(screens->IsSwitching());
    screens->UICreatePrefabs(static_cast<int>(Names::UIStore));
    EXPECT_TRUE(WaitForScreen("Store"));
}

// The count is a running total, so each step must add exactly one and the order of the calls
// matters.
TEST_F(UIManagerTest, EverySwitchAndEveryClosePlaysOneClick) {
    screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
    ASSERT_TRUE(WaitForScreen("Menu"));
    EXPECT_EQ(Clicks(), 1);
    screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
    Step(5);
    EXPECT_EQ(Clicks(), 2);
    screens->UIPopupDestroyPrefabTransform();
    Step();
    EXPECT_EQ(ShownPopup(), nullptr);
    EXPECT_EQ(Clicks(), 3);
    // Closing with no popup open still clicks.
    screens->UIPopupDestroyPrefabTransform();
    EXPECT_EQ(Clicks(), 4);
    screens->UIDestroyPrefabTransform();
    Step();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(Clicks(), 5);
    // No popup comes back from this call here, yet it still clicks.
    EXPECT_EQ(screens->PopupConfirmCreate(), nullptr);
    EXPECT_EQ(Clicks(), 6);
}

TEST_F(UIManagerTest, ThePopupOutroPlaysBeforeTheOldPopupGoes) {
    Outro("PopupOut", 0.5f);
    Screen(Names::UIPopupSettings, "Animated",
           R"({"name": "Animated", "components": [{"type": "UIScreenAnimation",
               "fields": {"Animation": "UIAnimations/PopupOut"}}]})");
    screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
    Step(5);
    ObjectRef<SceneObject> first = ShownPopup();
    ASSERT_TRUE(first);
    screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
    // At 0.3 of the outro's 0.5 seconds the old popup must still be there. The next 0.4 bring the
    // total to 0.7, which leaves 0.2 for the replacement to load.
    Advance(0.3f);
    EXPECT_EQ(ShownPopup(), first.Get());
    Advance(0.4f);
    EXPECT_TRUE(first.IsEmpty());
    ASSERT_NE(ShownPopup(), nullptr);
    EXPECT_FALSE(screens->IsPopupSwitching());
}

TEST_F(UIManagerTest, TheCanvasScalesWithTheDisplayHeight) {
    Step();
    EXPECT_EQ(screens->canvasScaler->matchWidthOrHeight, 1.0f);
}

// The whole 1080 x 1920 layout is on the display whatever its shape: a tall phone is matched by
// its width, a tablet by its height.
TEST_F(UIManagerTest, EveryDisplayShapeShowsTheWholeLayout) {
    struct Case {
        int width, height;
        float match;
    };
    // A match of 1 scales by height and 0 by width. At 1080 x 2340, height would scale by 2340 /
    // 1920 = 1.22 and leave a canvas only 886 units wide, so width is used. At 1536 x 2048, height
    // scales by 1.07 and gives 1440 x 1920, whereas width would leave a height of only 1440.
    const Case cases[] = {{1080, 1920, 1.0f}, {1080, 2340, 0.0f}, {720, 1600, 0.0f},
                          {1536, 2048, 1.0f}, {1080, 1080, 1.0f}, {540, 960, 1.0f}};
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world->Subsystem<Display>().SetLogicalSize(c.width, c.height);
        // Called by hand because no frame is stepped between changing the size and reading the
        // canvas.
        screens->CheckTabletMode();
        const Canvas& canvas = *screens->canvasScaler;
        EXPECT_EQ(canvas.matchWidthOrHeight, c.match);
        // Half a unit of slack absorbs rounding in the scale.
        EXPECT_GE(canvas.Size().x, 1080.0f - 0.5f);
        EXPECT_GE(canvas.Size().y, 1920.0f - 0.5f);
    }
}

TEST_F(UIManagerTest, ThePaletteColoursImagesByItsLastMatchingEntry) {
    using Palette = UIManager::ColorPalette;
    const glm::vec4 red{1, 0, 0, 1}, darkRed{0.5f, 0, 0, 1}, green{0, 1, 0, 1};
    // Red is listed twice, so the later, darker entry must win. Blue has no entry, and its images
    // must keep the colour they had.
    screens->gUIController.uIColorLists = {{"Red", Palette::Red, red},
                                           {"Green", Palette::Green, green},
                                           {"Red 2", Palette::Red, darkRed}};
    struct Case {
        Palette slot;
        glm::vec4 expected;
    };
    const glm::vec4 untouched{0.2f, 0.3f, 0.4f, 1.0f};
    const Case cases[] = {
        {Palette::Red, darkRed}, {Palette::Green, green}, {Palette::Blue, untouched}};
    for (const Case& c : cases) {
        Image& a = Create("A").AddComponent<Image>();
        Image& b = Create("B").AddComponent<Image>();
        // The starting colour matches no palette entry, so any change shows. Two images make sure
        // the colour reaches the whole list and not just its first element.
        a.color = b.color = untouched;
        screens->SetColorPalette(c.slot, {&a, &b});
        EXPECT_EQ(a.color, c.expected);
        EXPECT_EQ(b.color, c.expected);
    }
}

}  // namespace
