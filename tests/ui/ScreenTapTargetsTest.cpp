/*
 * Builds two small screens, a success screen and a chest, and checks which tap the target finder
 * offers next on whatever is on display. Each test requests a screen through the fixture, waits
 * until the switch is over, lets the screen settle, then compares the name of the offered
 * operation with the expected one. Finding a target presses nothing, so the tests carry out the
 * tap themselves by calling the screen's component. An empty answer stands for no offer at all.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "store/UIChestReward.h"
#include "ui/ScreenFixture.h"
#include "ui/ScreenTapTargets.h"
#include "ui/UILevelSuccess.h"

namespace {

using Names = UIManager::UIPrefabNames;

// A success screen with its two ways on, the reward button on the left half and "NO THANKS" on
// the right, and a blocker that coin flights raise.
constexpr const char* kSuccess = R"({
  "name": "Success",
  "components": [ { "type": "UILevelSuccess" } ],
  "children": [
    { "name": "Claim", "components": [
      { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [0.5, 1] } },
      { "type": "Image" },
      { "type": "Button", "fields": { "onClick": [ { "target": ".", "component": "UILevelSuccess",
          "operation": "ShowAdReward", "argumentType": "String", "argument": "Get2x" } ] } } ] },
    { "name": "NoThanks", "components": [
      { "type": "RectTransform", "fields": { "anchorMin": [0.5, 0], "anchorMax": [1, 1] } },
      { "type": "Image" },
      { "type": "Button", "fields": { "onClick": [ { "target": ".", "component": "UILevelSuccess",
          "operation": "SetNoThanksButton" } ] } } ] },
    { "name": "CoinBlock", "active": false,
      "components": [ { "type": "Image", "fields": { "blocksPresses": true } } ] }
  ]
})";

// Two boxes side by side and a back button.
constexpr const char* kChest = R"({
  "name": "Chest",
  "components": [ { "type": "UIChestReward",
                    "fields": { "ItemContentParent": "Boxes", "Rewards": [10] } } ],
  "children": [
    { "name": "Boxes", "children": [
      { "name": "Left", "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [0, 0.5], "anchorMax": [0.5, 1] } },
        { "type": "Image" }, { "type": "Button" } ],
        "children": [ { "name": "Holder", "children": [ { "name": "Closed" },
                      { "name": "Opened", "children": [ {"name": "A"}, {"name": "B"},
                        { "name": "Amount" } ] } ] } ] },
      { "name": "Right", "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [0.5, 0.5], "anchorMax": [1, 1] } },
        { "type": "Image" }, { "type": "Button" } ],
        "children": [ { "name": "Holder", "children": [ { "name": "Closed" },
                      { "name": "Opened", "children": [ {"name": "A"}, {"name": "B"},
                        { "name": "Amount" } ] } ] } ] } ] },
    { "name": "Back", "components": [
      { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 0.5] } },
      { "type": "Image" },
      { "type": "Button", "fields": { "onClick": [ { "target": ".", "component": "UIChestReward",
          "operation": "SetBackButton" } ] } } ] }
  ]
})";

class ScreenTapTargetsTest : public ScreenFixture {
protected:
    ScreenTapTargetsTest() {
        Screen(Names::UILevelSuccess, "Success", kSuccess);
        Screen(Names::UIChestReward, "Chest", kChest);
        Screen(Names::MainMenu, "Menu", R"({"name": "Menu"})");
        values.CurrentLevelKeyCount = 0;
    }
    // Turns a missing target into an empty string, so tests can compare the answer with ""
    // directly. Rewards are left out unless the caller asks for them.
    std::string Next(bool rewards = false) {
        ScreenTapTargets::Options options;
        options.takeRewards = rewards;
        const auto target = ScreenTapTargets::Find(*world, options);
        return target ? target->what : "";
    }
    // Dereferences the result without looking, so call it only when Next() without rewards has
    // just given a name; both then search with the same options.
    glm::vec2 Where() { return ScreenTapTargets::Find(*world, {})->position; }
    // Returns as soon as the switch is over, which is before the screen has settled, so callers
    // advance a further 0.4 seconds. A failed wait leaves only this helper, and the calling test
    // runs on.
    void Show(Names number, const std::string& name) {
        screens->UICreatePrefabs(static_cast<int>(number));
        ASSERT_TRUE(WaitForScreen(name));
    }
};

TEST_F(ScreenTapTargetsTest, NothingIsOfferedBeforeTheScreenHasSettledOrWhileItIsBlocked) {
    screens->UICreatePrefabs(static_cast<int>(Names::UILevelSuccess));
    EXPECT_EQ(Next(), "");  // switching
    ASSERT_TRUE(WaitForScreen("Success"));
    EXPECT_EQ(Next(), "");  // just shown
    Advance(0.4f);
    EXPECT_EQ(Next(), "SetNoThanksButton");
    EXPECT_GT(Where().x, 540.0f);  // the right half
    // The blocker is inactive in the template. Once raised it must silence the offer, although
    // both buttons beneath are still active.
    Shown()->Find("CoinBlock")->SetActive(true);
    EXPECT_EQ(Next(), "");
}

TEST_F(ScreenTapTargetsTest, RewardsAreTakenOncePerScreenWhenAsked) {
    Show(Names::UILevelSuccess, "Success");
    Advance(0.4f);
    EXPECT_EQ(Next(true), "ShowAdReward");
    // The try is noted against the screen object itself. From then on a search that wants rewards
    // passes over the claim button and falls through to the way out.
    ScreenTapTargets::NoteRewardTried(*Shown());
    EXPECT_EQ(Next(true), "SetNoThanksButton");
    ShownComponent<UILevelSuccess>()->SetNoThanksButton();
    EXPECT_EQ(Next(), "");  // on its way out
}

TEST_F(ScreenTapTargetsTest, TheChestIsOpenedBoxByBoxWhileKeysLastThenLeft) {
    Show(Names::UIChestReward, "Chest");
    Advance(0.4f);
    auto* chest = ShownComponent<UIChestReward>();
    std::vector<std::string> taps;
    // Two boxes give two openings, and the third round must offer the back button. The finger's
    // position picks the box: x below 540, half of the 1080 wide layout, means index 0, otherwise
    // 1.
    for (int i = 0; i < 3; ++i) {
        const std::string what = Next();
        taps.push_back(what);
        if (what == "OpenBox") {
            // The box under the finger: the left one first.
            const glm::vec2 at = Where();
            chest->OpenBox(at.x < 540.0f ? 0 : 1);
        }
    }
    EXPECT_EQ(taps, (std::vector<std::string>{"OpenBox", "OpenBox", "SetBackButton"}));
    // With the count at zero the way out must still be offered.
    chest->KeyCountFor = 0;
    EXPECT_EQ(Next(), "SetBackButton");
}

}  // namespace
