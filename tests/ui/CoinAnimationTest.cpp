/*
 * Checks the animation that counts a reward up while coins fly from a button to the balance. The
 * fixture builds a small screen by hand and wires its objects to the component. A test picks a
 * mode and a coin count, sets the amounts it needs, starts the run with SetRewardButton and, when
 * there are coins to fly, steps frames and reads the counter, the money or the coins' positions.
 * The mode flags decide where the counter starts and ends, and only chest mode credits money.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/Text.h"
#include "ui/ScreenFixture.h"
#include "ui/UICoinAnimation.h"

namespace {

class CoinAnimationTest : public ScreenFixture {
protected:
    CoinAnimationTest() {
        // The asset's name has to match the CoinPrefab path set below, or there is no coin to
        // make.
        assets.Write("Coin", ".json", R"({"name": "Coin"})");
        SceneObject& screen = Create("Screen");
        coins = &Create("Coins", &screen);
        button = &Create("Button", &screen);
        button->SetLocalPosition({0.0f, -400.0f, 0.0f});
        SceneObject& panel = Create("Panel", &screen);
        // The balance sits under a moved panel: its local (50, 0) is (-250, 800) in the screen.
        // The coins have another parent, so flying to the balance's bare local position would miss
        // it.
        panel.SetLocalPosition({-300.0f, 800.0f, 0.0f});
        balance = &Create("Balance", &panel);
        balance->SetLocalPosition({50.0f, 0.0f, 0.0f});
        blocker = &Create("Blocker", &screen);
        blocker->SetActive(false);
        counter = &Create("Counter", &screen).AddComponent<Text>();
        animation = &screen.AddComponent<UICoinAnimation>();
        animation->CoinPrefab.path = "Coin";
        animation->CoinsParent = coins;
        animation->RewardButtonRectTransform = button;
        animation->FinalTransform = balance;
        animation->RayBlockImage = blocker;
        animation->CoinCountText = counter;
        animation->CircleOffset = 100.0f;
        animation->FirstLerpSpeed = 8.0f;
        animation->FinalLerpSpeed = 8.0f;
        Step();
    }

    // Runs the animation to its end, collecting every counter text shown on the way.
    std::vector<std::string> Run(float limitSeconds = 10.0f) {
        std::vector<std::string> shown;
        animation->SetRewardButton();
        for (float t = 0.0f; t < limitSeconds && animation->IsRunning(); t += kFrameTime) {
            Step();
            // Only a text that differs from the last one kept is added, so the list holds changes
            // rather than frames, and its last entry is the text the run ended with.
            if (!counter->GetText().empty() &&
                (shown.empty() || shown.back() != counter->GetText())) {
                shown.push_back(counter->GetText());
            }
        }
        return shown;
    }

    SceneObject* coins = nullptr;
    SceneObject* button = nullptr;
    SceneObject* balance = nullptr;
    SceneObject* blocker = nullptr;
    Text* counter = nullptr;
    UICoinAnimation* animation = nullptr;
};

TEST_F(CoinAnimationTest, SuccessModeCountsFromTheWinCoinToTwiceItAndCreditsNothing) {
    values.CurrentLevelWinCoin = 60;
    animation->succses = true;
    animation->SpawnCoinCount = 5;
    const std::vector<std::string> shown = Run();
    ASSERT_FALSE(shown.empty());
    // The first flight frame has already counted one frame's share up from 60.
    ASSERT_EQ(shown.front()[0], '+');
    EXPECT_NEAR(std::stoi(shown.front().substr(1)), 60, 2);
    // The plus sign belongs to the counting: "+120" is shown on the way, and the closing text is
    // the bare total, twice the 60 won.
    EXPECT_EQ(shown.back(), "120");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "+120"), shown.end());
    EXPECT_EQ(values.MONEY, 1000);
    EXPECT_FALSE(blocker->ActiveSelf());
}

TEST_F(CoinAnimationTest, ChestModeCountsTheBalanceUpWithoutPrefixAndCreditsAtTheEnd) {
    values.RewardedCoin = 150;
    animation->chest = true;
    animation->SpawnCoinCount = 3;
    animation->SetRewardButton();
    Step();
    EXPECT_TRUE(blocker->ActiveSelf());
    Advance(3.0f);
    EXPECT_EQ(values.MONEY, 1000);  // nothing before the last coin lands
    for (int i = 0; i < 300 && animation->IsRunning(); ++i) {
        Step();
    }
    // 1000 + 150: the counter, the value in memory and the stored number have to agree once the
    // run is over, and the winnings are used up.
    EXPECT_EQ(counter->GetText(), "1150");
    EXPECT_EQ(values.MONEY, 1150);
    EXPECT_EQ(store->GetInt("MONEY"), 1150);
    EXPECT_EQ(values.RewardedCoin, 0);
    EXPECT_FALSE(blocker->ActiveSelf());
}

TEST_F(CoinAnimationTest, TheLastModeSetDecidesTheCounterAndChestAlwaysCredits) {
    values.StabilSpendCoin = 300;
    values.CurrentLevelWinCoin = 40;
    values.RewardedCoin = 20;
    struct Case {
        bool shop, succses, chest;
        int first, final;
        int credited;
    };
    // The rows run in order and build on each other. Shop alone counts 1000 + 300; success set on
    // top of it counts 40 to 80; chest on top of both counts 1000 + 20. That third row really
    // credits its 20, so the fourth starts at 1020.
    const Case cases[] = {
        {true, false, false, 1000, 1300, 0},
        {true, true, false, 40, 80, 0},
        {true, true, true, 1000, 1020, 20},
        {false, true, true, 1020, 1040, 20},
    };
    for (const Case& c : cases) {
        // A chest run sets the winnings to 0, so each row needs them filled again.
        values.RewardedCoin = 20;
        const int before = values.MONEY;
        animation->shop = c.shop;
        animation->succses = c.succses;
        animation->chest = c.chest;
        animation->SpawnCoinCount = 1;
        animation->SetRewardButton();
        EXPECT_EQ(animation->FirstCount(), c.first);
        EXPECT_EQ(animation->FinalCount(), c.final);
        for (int i = 0; i < 400 && animation->IsRunning(); ++i) {
            Step();
        }
        EXPECT_EQ(values.MONEY - before, c.credited);
    }
}

TEST_F(CoinAnimationTest, CoinsLeaveTheButtonThreeHundredthsApartAndTheLastTwoTogether) {
    animation->succses = true;
    animation->SpawnCoinCount = 10;
    animation->SetRewardButton();
    const glm::vec3 start = button->Position();
    // -1 marks a coin still on the button, so only the first frame that finds it more than 0.01
    // away is recorded.
    std::vector<float> leftAt(10, -1.0f);
    for (float t = kFrameTime; t < 1.0f; t += kFrameTime) {
        Step();
        const std::vector<SceneObject*> made = coins->Children();
        for (size_t i = 0; i < made.size(); ++i) {
            if (leftAt[i] < 0.0f && glm::distance(made[i]->Position(), start) > 0.01f) {
                leftAt[i] = t;
            }
        }
    }
    ASSERT_EQ(coins->Children().size(), 10u);
    // The first coin leaves after 0.03 s and each next one 0.03 s later, which puts the ninth at 9
    // * 0.03 = 0.27. The tenth goes with the ninth instead of waiting for 0.30. The tolerances
    // allow for times that are only seen in whole frames of about 0.017 s.
    EXPECT_NEAR(leftAt[0], 0.03f, 2 * kFrameTime);
    EXPECT_NEAR(leftAt[9], 0.27f, 3 * kFrameTime);
    EXPECT_NEAR(leftAt[8], leftAt[9], kFrameTime + 1e-4f);
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_GE(leftAt[i], leftAt[i - 1]);
    }
}

TEST_F(CoinAnimationTest, ACoinScattersAroundTheButtonThenFliesToTheBalance) {
    animation->succses = true;
    animation->SpawnCoinCount = 1;
    animation->SetRewardButton();
    // At 1.9 s the coin still has to be inside the circle of radius 100 around the button. The
    // balance is about 1226 away, so a coin well on its way there would fail the check.
    Advance(1.9f);
    SceneObject* coin = coins->Children().at(0);
    const glm::vec2 fromButton = glm::vec2(coin->Position() - button->Position());
    EXPECT_LE(glm::length(fromButton), animation->CircleOffset + 1.0f);
    for (int i = 0; i < 400 && animation->IsRunning(); ++i) {
        Step();
    }
    const glm::vec2 target =
        glm::vec2(balance->LocalPosition() + balance->Parent()->LocalPosition());
    EXPECT_NEAR(coin->LocalPosition().x, target.x, 1.0f);
    EXPECT_NEAR(coin->LocalPosition().y, target.y, 1.0f);
}

TEST_F(CoinAnimationTest, NoCoinsCompletesAtOnceAndStillCreditsTheChest) {
    // Zero and a negative count behave alike: everything is finished inside SetRewardButton, which
    // is why no frame is stepped before the checks.
    for (int count : {0, -3}) {
        values.RewardedCoin = 70;
        const int before = values.MONEY;
        animation->chest = true;
        animation->SpawnCoinCount = count;
        animation->SetRewardButton();
        EXPECT_FALSE(animation->IsRunning());
        EXPECT_FALSE(blocker->ActiveSelf());
        EXPECT_EQ(values.MONEY - before, 70);
        EXPECT_EQ(values.RewardedCoin, 0);
        EXPECT_TRUE(coins->Children().empty());
    }
}

TEST_F(CoinAnimationTest, AChestCreditThatWouldGoNegativeIsRefusedButTheWinningsClear) {
    store->SetInt("MONEY", 10);
    values.MONEY = 10;
    // 10 - 40 would leave -30, so the balance stays at 10, while the winnings are cleared all the
    // same.
    values.RewardedCoin = -40;
    animation->chest = true;
    animation->SpawnCoinCount = 0;
    animation->SetRewardButton();
    EXPECT_EQ(values.MONEY, 10);
    EXPECT_EQ(values.RewardedCoin, 0);
}

}  // namespace
