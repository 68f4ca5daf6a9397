/*
 * Checks the chest screen, where each opened box takes a key and pays coins. The fixture builds
 * the screen in code around a small box template and steps once so that the component starts with
 * everything wired. Boxes are opened by a tap, by OpenBox or, spread over several frames, by
 * SetUnlockRandomButton; the amounts gather in values.RewardedCoin until the coin animation moves
 * them to values.MONEY. SetBackButton leaves the screen and records the keys that are left.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/scene/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/UIChestReward.h"
#include "ui/ScreenFixture.h"
#include "ui/UICoinAnimation.h"

namespace {

// A box: a button with a one-coin chest animation; child 0 holds the closed picture and the
// opened content, whose child 2 is the amount.
constexpr const char* kBox = R"({
  "name": "Box",
  "components": [
    { "type": "Image" }, { "type": "Button" },
    { "type": "UICoinAnimation",
      "fields": { "CoinPrefab": "Coin", "CoinsParent": "Holder", "SpawnCoinCount": 1,
                  "RewardButtonRectTransform": ".", "FinalTransform": "Holder",
                  "TimerCount": 0.2, "FinalTimerCount": 1, "chest": true } } ],
  "children": [
    { "name": "Holder", "children": [
      { "name": "Closed", "components": [ { "type": "Image" } ] },
      { "name": "Opened", "active": false, "children": [
        { "name": "Glow" }, { "name": "Coin" },
        { "name": "Amount", "components": [ { "type": "Text" } ] } ] } ] }
  ]
})";

class UIChestRewardTest : public ScreenFixture {
protected:
    UIChestRewardTest() {
        assets.Write("Coin", ".json", R"({"name": "Coin"})");
        assets.Write("ChestBox", ".json", kBox);
        // A third of this is each box's share: 300 / 3 = 100 coins before the bonus.
        values.CurrentLevelWinCoin = 300;
        // A fixed seed makes the bonuses and the random picks the same on each run.
        world->Subsystem<Random>().Seed(11);
    }

    // Builds a chest with the given number of boxes. The fields are set before the one Step at the
    // end, because start-up reads them: it works out the rewards and lights the keys.
    UIChestReward& Open(int boxes) {
        SceneObject& root = Create("Chest");
        SceneObject& content = Create("Boxes", &root);
        for (int i = 0; i < boxes; ++i) {
            InstantiateTemplate(*world, "ChestBox", &content);
        }
        SceneObject& block = Create("Block", &root);
        block.AddComponent<Image>();
        block.SetActive(false);
        auto& chest = root.AddComponent<UIChestReward>();
        chest.ItemContentParent = &content;
        chest.BlockImage = block.GetComponent<Image>();
        chest.KeyOnSprite.path = "Pictures/KeyOn";
        chest.KeyOffSprite.path = "Pictures/KeyOff";
        for (int i = 0; i < 3; ++i) {
            chest.KeyObject.push_back(&Create("Key", &root).AddComponent<Image>());
        }
        // Start-up has to overwrite these sevens, so a reward of 7 in a test would mean that it
        // did not run. The number of entries stays at four, whatever the number of boxes.
        chest.Rewards.assign(4, 7);
        chest.ScaleDuration = 0.1f;
        Step();
        return chest;
    }
    // Gives one character per key icon in the order of KeyObject, so "oo-" means that only the
    // last of the three is dark.
    std::string Keys(UIChestReward& chest) {
        std::string lit;
        for (const ObjectRef<Image>& key : chest.KeyObject) {
            lit += key->picture.path == "Pictures/KeyOn" ? 'o' : '-';
        }
        return lit;
    }
    SceneObject* Box(UIChestReward& chest, int i) {
        return chest.ItemContentParent->Children()[static_cast<size_t>(i)];
    }
    // An opened box is told by its button being disabled as a component. That is not the same as
    // IsInteractable, which also turns false on closed boxes once the keys run out.
    bool Opened(UIChestReward& chest, int i) {
        return !Box(chest, i)->GetComponent<Button>()->Enabled();
    }
    // The text can be read right after OpenBox, although the opened content above it in the tree
    // is still hidden at that time.
    std::string Amount(UIChestReward& chest, int i) {
        return Box(chest, i)->Find("Holder/Opened/Amount")->GetComponent<Text>()->GetText();
    }
};

TEST_F(UIChestRewardTest, EveryBoxIsWorthAThirdOfTheWinCoinAndAllKeysStartLit) {
    UIChestReward& chest = Open(6);
    EXPECT_EQ(chest.Rewards, std::vector<int32_t>(4, 100));
    EXPECT_EQ(Keys(chest), "ooo");
    EXPECT_EQ(chest.Pool().size(), 6u);
}

TEST_F(UIChestRewardTest, ThreeTapsUseTheKeysFromTheLastIconDown) {
    UIChestReward& chest = Open(6);
    std::vector<std::string> lit;
    // The boxes are tapped out of order to show that the key that goes dark depends on how many
    // were used, not on which box was opened.
    for (int i : {4, 0, 2}) {
        Box(chest, i)->GetComponent<Button>()->Click();
        lit.push_back(Keys(chest));
    }
    EXPECT_EQ(lit, (std::vector<std::string>{"oo-", "o--", "---"}));
    EXPECT_TRUE(Opened(chest, 4));
    EXPECT_FALSE(Opened(chest, 1));
}

TEST_F(UIChestRewardTest, EachBoxPaysItsShareAndBonusIntoTheWinningsAndShowsIt) {
    UIChestReward& chest = Open(6);
    for (int i = 0; i < 3; ++i) {
        // RewardedCoin adds up over the three boxes, so one box's amount is the difference around
        // its own call.
        const int before = values.RewardedCoin;
        chest.OpenBox(i);
        const int amount = values.RewardedCoin - before;
        EXPECT_EQ(amount, 100 + chest.LastBonus());
        EXPECT_GE(chest.LastBonus(), UIChestReward::kBonusMin);
        EXPECT_LE(chest.LastBonus(), UIChestReward::kBonusMax);
        EXPECT_EQ(Amount(chest, i), "+" + std::to_string(amount));
    }
}

TEST_F(UIChestRewardTest, ANegativeAmountReadsPlusMinus) {
    // With nothing won the share is 0 and the amount is the bonus alone, which may be below zero.
    // The plus sign is put in front regardless, so a bonus of -3 would read "+-3".
    values.CurrentLevelWinCoin = 0;
    UIChestReward& chest = Open(8);
    for (int i = 0; i < 8; ++i) {
        chest.KeyCountFor = 3;  // a key for every box: this test looks at the amounts only
        chest.OpenBox(i);
        if (chest.LastBonus() < 0) {
            EXPECT_EQ(Amount(chest, i), "+-" + std::to_string(-chest.LastBonus()));
            return;
        }
    }
    GTEST_SKIP() << "no negative bonus drawn with this seed";
}

TEST_F(UIChestRewardTest, AfterOneTapTheRandomUnlockOpensTwoOthersAndItsThirdTurnNothing) {
    UIChestReward& chest = Open(6);
    chest.OpenBox(3);
    chest.SetUnlockRandomButton();
    EXPECT_TRUE(chest.BlockImage->Object().ActiveSelf());
    // Half a second covers all three turns. The tap left two keys, so two turns open a box and the
    // third finds no key: 1 + 2 = 3 boxes open.
    Advance(0.5f);
    int opened = 0;
    for (int i = 0; i < 6; ++i) {
        opened += Opened(chest, i) ? 1 : 0;
    }
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(Opened(chest, 3));
    EXPECT_EQ(chest.KeyCountFor, 0);
    EXPECT_FALSE(chest.BlockImage->Object().ActiveSelf());
}

TEST_F(UIChestRewardTest, TheRandomUnlockOpensThreeBoxesATenthOfASecondApart) {
    UIChestReward& chest = Open(3);
    chest.SetUnlockRandomButton();
    std::vector<int> openedAfter;  // boxes open after each frame
    // The count is taken before the step, so entry 0 is the state right after the call and entry n
    // is n frames of 1/60 s later. The first box therefore opens within the call itself.
    for (int frame = 0; frame < 20; ++frame) {
        int opened = 0;
        for (int i = 0; i < 3; ++i) {
            opened += Opened(chest, i) ? 1 : 0;
        }
        openedAfter.push_back(opened);
        Step();
    }
    EXPECT_EQ(openedAfter[0], 1);
    // Frames 6 and 12 fall on 0.1 s and 0.2 s, where rounding could decide either way, so the
    // checks use the frames around them.
    EXPECT_EQ(openedAfter[5], 1);   // 0.083 s
    EXPECT_EQ(openedAfter[7], 2);   // 0.117 s
    EXPECT_EQ(openedAfter[11], 2);  // 0.183 s
    EXPECT_EQ(openedAfter[13], 3);  // 0.217 s
    EXPECT_TRUE(chest.Pool().empty());
}

TEST_F(UIChestRewardTest, WithNoKeyLeftNothingOpensAndTheBoxesAndTheRandomUnlockGoGrey) {
    UIChestReward& chest = Open(6);
    Button& random = Create("Random").AddComponent<Button>();
    // The other tests leave this button unset, so the chest has to work without one too.
    chest.RandomUnlockButton = &random;
    for (int i = 0; i < 3; ++i) {
        // Box 5 is never tapped. It must stay usable before each of the three openings and go grey
        // only with the last key.
        EXPECT_TRUE(Box(chest, 5)->GetComponent<Button>()->IsInteractable());
        chest.OpenBox(i);
    }
    EXPECT_EQ(chest.KeyCountFor, 0);
    EXPECT_FALSE(random.IsInteractable());
    for (int i = 3; i < 6; ++i) {
        EXPECT_FALSE(Box(chest, i)->GetComponent<Button>()->IsInteractable());
    }
    const int winnings = values.RewardedCoin;
    chest.OpenBox(4);  // a tap that got through anyway
    chest.SetUnlockRandomButton();
    Advance(0.5f);
    EXPECT_FALSE(Opened(chest, 4));
    EXPECT_EQ(chest.KeyCountFor, 0);
    EXPECT_EQ(values.RewardedCoin, winnings);
    EXPECT_EQ(Keys(chest), "---");
    // Set to a value other than the expected one, so the zero below can only come from
    // SetBackButton.
    values.CurrentLevelKeyCount = 3;
    chest.SetBackButton();
    EXPECT_EQ(values.CurrentLevelKeyCount, 0);
    EXPECT_EQ(store->GetInt("Key"), 0);
}

TEST_F(UIChestRewardTest, ABoxOpensOnceAndTheKeysLeftStayStored) {
    UIChestReward& chest = Open(6);
    chest.OpenBox(2);
    // The second call must not take another key: 3 - 1 = 2 are left, and the store already holds
    // that number before the screen is left.
    chest.OpenBox(2);
    EXPECT_EQ(chest.KeyCountFor, 2);
    EXPECT_EQ(store->GetInt("Key"), 2);
    chest.SetBackButton();
    EXPECT_EQ(store->GetInt("Key"), 2);
    EXPECT_EQ(values.CurrentLevelKeyCount, 2);
}

TEST_F(UIChestRewardTest, LeavingWithEveryKeyLeftRecordsThree) {
    UIChestReward& chest = Open(6);
    values.CurrentLevelKeyCount = 0;
    chest.SetBackButton();
    EXPECT_EQ(values.CurrentLevelKeyCount, 3);
    EXPECT_EQ(store->GetInt("Key"), 3);
}

TEST_F(UIChestRewardTest, AnOpenedBoxGrowsThenShowsItsContentAndItsCoinsPayTheWinnings) {
    UIChestReward& chest = Open(3);
    chest.OpenBox(1);
    SceneObject* opened = Box(chest, 1)->Find("Holder/Opened");
    EXPECT_FALSE(opened->ActiveSelf());
    // The growth takes ScaleDuration, 0.1 s, so 0.12 s is just past it and the content has been
    // switched on. The second 0.12 s covers the content's own growth to full size.
    Advance(0.12f);
    EXPECT_TRUE(opened->ActiveSelf());
    EXPECT_NEAR(Box(chest, 1)->Find("Holder/Closed")->LocalScale().x, chest.EndScale.x, 1e-3f);
    // Read before the coins arrive, because paying out sets RewardedCoin back to zero.
    const int winnings = values.RewardedCoin;
    ASSERT_GT(winnings, 0);
    Advance(0.12f);
    EXPECT_FLOAT_EQ(opened->LocalScale().x, 1.0f);
    auto* coins = Box(chest, 1)->GetComponent<UICoinAnimation>();
    EXPECT_TRUE(coins->IsRunning());
    // The limit of 300 frames, five seconds, makes an animation that never ends fail the test
    // instead of hanging it.
    for (int i = 0; i < 300 && coins->IsRunning(); ++i) {
        Step();
    }
    EXPECT_EQ(values.MONEY, 1000 + winnings);
    EXPECT_EQ(values.RewardedCoin, 0);
}

}  // namespace
