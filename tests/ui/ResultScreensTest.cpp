/*
 * Checks the success and failure screens: what they pay and show when they first run, and how they
 * hand over to the menu or chest once the level is rebuilt. Tests raise a screen through Result,
 * which also runs its first frame, because the coins and keys are credited by then. Every way out,
 * whether a button, a watched video or the countdown, leads to one rebuild, and later presses must
 * neither pay nor rebuild again. Money, keys, levels and the ad backend are shared with the
 * fixture, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include "platform/device/Haptics.h"
#include "platform/outside/LocalAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScreenFixture.h"
#include "ui/UILevelFailed.h"
#include "ui/UILevelSuccess.h"
#include "ui/UIResultScreen.h"

namespace {

using Names = UIManager::UIPrefabNames;

// The claim button passes "Get2x" to ShowAdReward through its onClick entry. A test can therefore
// press the button itself or call the method with the same string.
constexpr const char* kSuccess = R"({
  "name": "Success",
  "components": [
    { "type": "UILevelSuccess",
      "fields": { "LevelCompletedText": "Title", "NoThanksText": "NoThanks",
                  "ChestKeyCountText": "Keys", "KeysHeldText": "Held", "CoinCountText": "Coins",
                  "CollectCoinText": "Collect", "RewardedCoinText": "Reward",
                  "Get2XButton": "Claim" } } ],
  "children": [
    { "name": "Title", "components": [ { "type": "Text" } ] },
    { "name": "NoThanks", "components": [ { "type": "Text" } ] },
    { "name": "Keys", "components": [ { "type": "Text" } ] },
    { "name": "Held", "components": [ { "type": "Text" } ] },
    { "name": "Claim", "components": [ { "type": "Image" }, { "type": "Button", "fields": {
        "onClick": [ { "target": ".", "component": "UILevelSuccess", "operation": "ShowAdReward",
                       "argumentType": "String", "argument": "Get2x" } ] } } ] },
    { "name": "Coins", "components": [ { "type": "Text" } ] },
    { "name": "Collect", "components": [ { "type": "Text" } ] },
    { "name": "Reward", "components": [ { "type": "Text" } ] }
  ]
})";

// The skip argument is spelled with a dotless ı, and the tests pass the same spelling. A plain i
// would make it a different string, so the two have to be changed together.
constexpr const char* kFailed = R"({
  "name": "Failed",
  "components": [
    { "type": "UILevelFailed",
      "fields": { "LevelFailedText": "Title", "NoThanksText": "NoThanks",
                  "HeartCounterText": "Counter", "RewardedButton": "Skip",
                  "HeartFull": "Heart", "CoinCountText": "Coins" } } ],
  "children": [
    { "name": "Coins", "components": [ { "type": "Text" } ] },
    { "name": "Title", "components": [ { "type": "Text" } ] },
    { "name": "NoThanks", "components": [ { "type": "Text" } ] },
    { "name": "Counter", "components": [ { "type": "Text" } ] },
    { "name": "Skip", "components": [ { "type": "Image" }, { "type": "Button", "fields": {
        "onClick": [ { "target": ".", "component": "UILevelFailed", "operation": "ShowAdReward",
                       "argumentType": "String", "argument": "SkıpLevel" } ] } } ] },
    { "name": "Heart", "components": [ { "type": "Image",
        "fields": { "fillMethod": "Vertical", "fillAmount": 1 } } ] }
  ]
})";

class ResultScreensTest : public ScreenFixture {
protected:
    // The menu, chest and settings need no parts, since only their appearance is checked. The
    // collect count of 1 is what the success screen shows as "+1", and the ad id is in place
    // before the first frame runs.
    ResultScreensTest() {
        Screen(Names::UILevelSuccess, "Success", kSuccess);
        Screen(Names::UILevelFail, "Failed", kFailed);
        Screen(Names::MainMenu, "Menu", R"({"name": "Menu"})");
        Screen(Names::UIChestReward, "Chest", R"({"name": "Chest"})");
        Screen(Names::UIPopupSettings, "Settings", R"({"name": "Settings"})");
        values.CollectCount = 1;
        ads.gameIDAndroid = "test";
        Step();
    }

    // Shows a result screen and runs the frame of its first run.
    template <class T>
    T* Result(Names number, const std::string& name) {
        screens->UICreatePrefabs(static_cast<int>(number));
        // The fatal ASSERT macros need a function that returns void, so a failed wait is merely
        // recorded here. Callers assert on the returned pointer themselves.
        EXPECT_TRUE(WaitForScreen(name));
        Step();
        return ShownComponent<T>();
    }
    std::string Label(const char* name) {
        // Needs a screen on display that has a child of this name with a Text.
        return Shown()->Find(name)->GetComponent<Text>()->GetText();
    }
    // Counts the built levels among the world's roots. One that is already marked for destruction
    // can still be listed, so it is left out; a count of 2 would mean that two rebuilds ran.
    int Environments() {
        int count = 0;
        for (SceneObject* root : world->Roots()) {
            count += root->Name() == "Environment" && !root->IsBeingDestroyed() ? 1 : 0;
        }
        return count;
    }
    // A finger's press and release on a button, which clicks only if it is interactable.
    static void Press(Button& button) {
        button.PressStarted();
        button.PressEnded(true);
    }
    // The level the game has built, by name.
    std::string Built() { return levels.CurrentLevel.ElementName; }
    // Searches the whole recorded history, so it tells that a kind was felt at some time, not when
    // or how often.
    bool Felt(Haptics::Kind kind) {
        for (const Haptics::Record& record : world->Subsystem<Haptics>().History()) {
            if (record.kind == kind) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ResultScreensTest, SuccessLabelsShowTheCoinsTheScreenPaysWhateverWasFelled) {
    store->SetInt("Key", 1);
    // Four enemies felled must not change the pay: the screen gives 50 coins, taking 1000 to 1050.
    // The one stored key becomes two, hence "2/3".
    game.CurrentHitEnemyCount = 4;
    auto* success = Result<UILevelSuccess>(Names::UILevelSuccess, "Success");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(Label("Coins"), "+50");
    EXPECT_EQ(Label("Reward"), "+50");
    EXPECT_EQ(Label("Keys"), "+1");
    EXPECT_EQ(Label("Held"), "2/3");
    EXPECT_EQ(Label("Collect"), "+1");
    EXPECT_EQ(Label("Title"), "LEVEL COMPLETED");
    EXPECT_EQ(Label("NoThanks"), "NO THANKS");
    EXPECT_EQ(values.MONEY, 1050);
    EXPECT_EQ(store->GetInt("MONEY"), 1050);
    EXPECT_TRUE(Felt(Haptics::Kind::Success));

    // The reward button pays the 50 a second time and starts the rebuild, so the balance goes from
    // 1050 to 1100.
    success->SetRewardButton();
    EXPECT_EQ(values.MONEY, 1100);
    // Once the rebuild has begun, a second press pays nothing more.
    success->SetRewardButton();
    EXPECT_EQ(values.MONEY, 1100);
    EXPECT_TRUE(WaitForScreen("Menu"));
}

TEST_F(ResultScreensTest, EveryWinEarnsAKeyAndTheChestFollowsOnceThreeAreHeld) {
    struct Case {
        int storedBefore;  // keys held as the level was won
        const char* earned;
        const char* held;
        int storedAfter;
        const char* next;
    };
    // Three keys are the most that can be held. With 2 stored the win earns one and the chest
    // follows; with 3 it earns none; a stored 7 is shown as "3/3" and written back as 3.
    for (const Case c : {Case{0, "+1", "1/3", 1, "Menu"}, Case{1, "+1", "2/3", 2, "Menu"},
                         Case{2, "+1", "3/3", 3, "Chest"}, Case{3, "+0", "3/3", 3, "Chest"},
                         Case{7, "+0", "3/3", 3, "Chest"}}) {
        SCOPED_TRACE(c.storedBefore);
        store->SetInt("Key", c.storedBefore);
        auto* success = Result<UILevelSuccess>(Names::UILevelSuccess, "Success");
        ASSERT_NE(success, nullptr);
        EXPECT_EQ(Label("Keys"), c.earned);
        EXPECT_EQ(Label("Held"), c.held);
        EXPECT_EQ(store->GetInt("Key"), c.storedAfter);
        success->SetNoThanksButton();
        EXPECT_TRUE(WaitForScreen(c.next));
        // The next case raises another success screen, so the level has to be built before the
        // loop goes on.
        EXPECT_TRUE(game.LevelReady());
    }
}

// The key count is not set between the wins, so it has to carry over from one screen to the next,
// which the table above does not show.
TEST_F(ResultScreensTest, ThreeWinsInARowBringTheChestOnTheThird) {
    std::vector<std::string> after;
    for (int win = 0; win < 3; ++win) {
        auto* success = Result<UILevelSuccess>(Names::UILevelSuccess, "Success");
        ASSERT_NE(success, nullptr);
        success->SetNoThanksButton();
        ASSERT_TRUE(WaitForScreen(win < 2 ? "Menu" : "Chest"));
        after.push_back(ShownName());
    }
    EXPECT_EQ(after, (std::vector<std::string>{"Menu", "Menu", "Chest"}));
}

TEST_F(ResultScreensTest, RewardButtonsAreGreyUntilAVideoIsReadyAndWhileItPlays) {
    struct Case {
        Names number;
        const char* screen;
        const char* button;
        const char* reward;
    };
    for (const Case c : {Case{Names::UILevelSuccess, "Success", "Claim", "Get2x"},
                         Case{Names::UILevelFail, "Failed", "Skip", "SkıpLevel"}}) {
        SCOPED_TRACE(c.screen);
        LocalAds& videos = Services().LocalAdsBackend();
        // The second case finds the video that filled during the first one still ready. Showing
        // and closing it uses it up, so both cases start with none ready.
        if (videos.IsReady(ads.Rewarded_Android)) {
            videos.Show(ads.Rewarded_Android);  // one played elsewhere: the next fills later
            videos.Close();
        }
        UIResultScreen* result = Result<UIResultScreen>(c.number, c.screen);
        ASSERT_NE(result, nullptr);
        Button* button = Shown()->Find(c.button)->GetComponent<Button>();
        // No video is ready (as with no advertising at all): the button cannot be pressed.
        ASSERT_FALSE(videos.IsReady(ads.Rewarded_Android));
        EXPECT_FALSE(button->IsInteractable());
        // This goes through the button's own press handling instead of calling ShowAdReward, so
        // being disabled is what stops the video.
        Press(*button);
        EXPECT_FALSE(videos.IsShowing());
        // A new video takes about a second to fill. The button has to turn pressable by itself on
        // the screen already shown.
        Advance(1.1f);  // a video fills
        EXPECT_TRUE(button->IsInteractable());
        Press(*button);
        ASSERT_TRUE(videos.IsShowing());
        Step();
        EXPECT_FALSE(button->IsInteractable());  // while it plays
        videos.Close();                          // skipped: no reward, the next one fills
        Advance(1.1f);
        EXPECT_TRUE(button->IsInteractable());
        screens->UICreatePrefabs(static_cast<int>(Names::MainMenu));
        ASSERT_TRUE(WaitForScreen("Menu"));
    }
}

TEST_F(ResultScreensTest, ASuccessScreenRebuildsOnceHoweverOftenItIsPressed) {
    values.CurrentLevelKeyCount = 0;
    levels.NextLevel();  // the game flow advances a won level before the screen
    auto* success = Result<UILevelSuccess>(Names::UILevelSuccess, "Success");
    ASSERT_NE(success, nullptr);
    success->SetNoThanksButton();
    success->SetNoThanksButton();
    // Only the first of the three presses counts. The reward press comes after the rebuild has
    // begun, so the balance stays at 1000 plus the 50 paid on arrival.
    success->SetRewardButton();
    EXPECT_TRUE(success->RebuildStarted());
    EXPECT_TRUE(WaitForScreen("Menu"));
    // The extra frames give a second rebuild time to show, either as another environment or as a
    // level other than "Second".
    Step(30);
    EXPECT_EQ(Environments(), 1);
    EXPECT_EQ(Built(), "Second");
    EXPECT_EQ(values.MONEY, 1050);
}

TEST_F(ResultScreensTest, FailurePaysHalfTheWinCoinRoundedDown) {
    // Half is taken in whole coins: 25 pays 12, 50 pays 25, and 1 pays nothing, which is still
    // shown as "+0".
    for (const auto& [win, paid] : {std::pair{25, 12}, std::pair{50, 25}, std::pair{1, 0}}) {
        SCOPED_TRACE(win);
        values.CurrentLevelWinCoin = win;
        // The money adds up over the cases, so each one measures the difference from its own
        // start.
        const int before = values.MONEY;
        auto* failed = Result<UILevelFailed>(Names::UILevelFail, "Failed");
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(values.MONEY - before, paid);
        EXPECT_EQ(Label("Coins"), "+" + std::to_string(paid));
        EXPECT_EQ(Label("Title"), "LEVEL FAILED");
        EXPECT_TRUE(Felt(Haptics::Kind::Failure));
        failed->SetNoThanksButton();
        EXPECT_TRUE(WaitForScreen("Menu"));
    }
}

TEST_F(ResultScreensTest, TheCountdownLabelRunsFromTenToZeroByHalves) {
    auto* failed = Result<UILevelFailed>(Names::UILevelFail, "Failed");
    ASSERT_NE(failed, nullptr);
    // Each label in turn, with the game seconds since the screen's first run at which it shows.
    std::vector<std::pair<std::string, float>> seen;
    float elapsed = kFrameTime;  // the first run's frame counted once
    // The limit keeps a countdown that never ends from hanging the test: ten seconds are 600
    // frames at sixty a second, so 700 leaves some room.
    for (int frame = 0; frame < 700 && !failed->RebuildStarted(); ++frame) {
        const std::string label = Label("Counter");
        if (seen.empty() || seen.back().first != label) {
            seen.emplace_back(label, elapsed);
        }
        Step();
        elapsed += kFrameTime;
    }
    // The times fit a label that rounds the seconds left to the nearest whole number: "10" and "0"
    // each get half a second, and the nine labels between them share the nine seconds from 0.5 to
    // 9.5.
    ASSERT_EQ(seen.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(seen[static_cast<size_t>(i)].first, std::to_string(10 - i));
    }
    EXPECT_NEAR(seen[1].second, 0.5f, 2 * kFrameTime);   // "9" after half a second
    EXPECT_NEAR(seen[10].second, 9.5f, 2 * kFrameTime);  // "0" for the last half second
}

TEST_F(ResultScreensTest, WhenTheCountdownRunsOutTheOfferGoesAndTheSameLevelIsReplayed) {
    auto* failed = Result<UILevelFailed>(Names::UILevelFail, "Failed");
    ASSERT_NE(failed, nullptr);
    // These are held as ObjectRefs because the screen goes away once the rebuild is done, and a
    // reference can be tested for that where a plain pointer cannot.
    ObjectRef<Image> heart = failed->HeartFull;
    ObjectRef<SceneObject> skip = &failed->RewardedButton->Object();
    ObjectRef<UILevelFailed> screen = failed;
    Advance(5.0f);
    // Five of the ten seconds are gone, so the heart is half full.
    EXPECT_NEAR(heart->FillAmount(), 0.5f, 0.02f);
    EXPECT_FALSE(screen->RebuildStarted());
    Advance(4.9f);
    EXPECT_FALSE(screen->RebuildStarted());
    // After 9.9 seconds the rest is run one frame at a time, to stop on the frame in which the
    // rebuild starts. The checks on the heart and the offer need the screen to be still there.
    while (screen && !screen->RebuildStarted()) {
        Step();
    }
    ASSERT_TRUE(screen);
    EXPECT_FALSE(skip->ActiveSelf());
    EXPECT_FLOAT_EQ(heart->FillAmount(), 0.0f);
    EXPECT_TRUE(WaitForScreen("Menu"));
    // The failed level is built again: the index stays at 0 and the name is still "First".
    EXPECT_EQ(Built(), "First");
    EXPECT_EQ(levels.ActualIndex, 0);
}

TEST_F(ResultScreensTest, NoThanksStopsTheCountdownSoItStartsNoSecondRebuild) {
    auto* failed = Result<UILevelFailed>(Names::UILevelFail, "Failed");
    ASSERT_NE(failed, nullptr);
    failed->SetNoThanksButton();
    // The countdown routine has to stop with the press. If it ran on, it would reach zero and
    // start a rebuild of its own.
    EXPECT_FALSE(failed->HeardEnum.IsRunning());
    failed->SetRewardButton();
    EXPECT_TRUE(WaitForScreen("Menu"));
    Step(30);
    EXPECT_EQ(Environments(), 1);
}

TEST_F(ResultScreensTest, AWatchedSkipBuildsTheNextLevelAndTheCountdownHoldsWhileItPlays) {
    // ShowAdReward has nothing to show until a video is ready, so the fill time is run before the
    // screen is raised.
    Advance(1.1f);  // the first video fills
    auto* failed = Result<UILevelFailed>(Names::UILevelFail, "Failed");
    ASSERT_NE(failed, nullptr);
    Advance(8.0f);
    // About two seconds are left here. The video then plays for four, so a countdown that was not
    // held would have run out and replayed the same level.
    const float left = failed->SecondsLeft();
    failed->ShowAdReward("SkıpLevel");
    ASSERT_TRUE(Services().LocalAdsBackend().IsShowing());
    Advance(4.0f);  // past where the countdown would have run out
    EXPECT_FLOAT_EQ(failed->SecondsLeft(), left);
    EXPECT_FALSE(failed->RebuildStarted());
    ObjectRef<SceneObject> screen = &failed->Object();
    // The video is left to end by itself, which counts as watched. Closing it early, as the next
    // test does, gives no reward.
    while (Services().LocalAdsBackend().IsShowing()) {
        Step();
    }
    // Watched: the failure screen does not come back with its heart and offer while the next
    // level is built behind it.
    ASSERT_TRUE(screen);
    EXPECT_EQ(ShownName(), "Failed");
    for (SceneObject* child : screen->Children()) {
        EXPECT_FALSE(child->ActiveInHierarchy()) << child->Name();
    }
    EXPECT_TRUE(WaitForScreen("Menu"));
    // The reward moves the index from 0 to 1 before the build, so "Second" comes up instead of a
    // replay.
    EXPECT_EQ(levels.ActualIndex, 1);
    EXPECT_EQ(Built(), "Second");
    Step(30);
    EXPECT_EQ(Environments(), 1);
}

TEST_F(ResultScreensTest, ASkippedVideoLetsTheCountdownRunOn) {
    Advance(1.1f);
    auto* failed = Result<UILevelFailed>(Names::UILevelFail, "Failed");
    ASSERT_NE(failed, nullptr);
    failed->ShowAdReward("SkıpLevel");
    Advance(1.0f);
    const float left = failed->SecondsLeft();
    Services().LocalAdsBackend().Close();
    Advance(1.0f);
    // One second after the video closes, nearly a whole second must be gone from the countdown;
    // the 0.9 leaves room for a few frames. The index stays at 0, since nothing was earned.
    EXPECT_LT(failed->SecondsLeft(), left - 0.9f);
    EXPECT_EQ(levels.ActualIndex, 0);
}

TEST_F(ResultScreensTest, AWatchedDoubleRewardPaysOnceMoreAndLeaves) {
    Advance(1.1f);
    values.CurrentLevelKeyCount = 0;
    auto* success = Result<UILevelSuccess>(Names::UILevelSuccess, "Success");
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(values.MONEY, 1050);
    success->ShowAdReward("Get2x");
    // This outlasts the video, so the reward is paid without another press: 1050 plus 50. The
    // balance is read again once the menu is up, to show that leaving adds nothing.
    Advance(5.2f);
    EXPECT_EQ(values.MONEY, 1100);
    EXPECT_TRUE(WaitForScreen("Menu"));
    EXPECT_EQ(values.MONEY, 1100);
}

TEST_F(ResultScreensTest, AnOpenSettingsPopupClosesWhenAResultScreenFirstRuns) {
    // The popup is opened afresh for each of the two screens and must be seen first, so that its
    // absence afterwards is the result screen's doing.
    for (Names number : {Names::UILevelSuccess, Names::UILevelFail}) {
        screens->UIPopupCreatePrefabs(static_cast<int>(Names::UIPopupSettings));
        Step(5);
        ASSERT_NE(ShownPopup(), nullptr);
        screens->UICreatePrefabs(static_cast<int>(number));
        Step(5);
        EXPECT_EQ(ShownPopup(), nullptr);
    }
}

}  // namespace
