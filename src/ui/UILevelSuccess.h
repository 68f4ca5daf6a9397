#pragma once

#include <cstdint>
#include <string>

#include "ui/UIResultScreen.h"

class Button;
class Text;
class UICoinAnimation;

// The level-completed screen. It pays the level's win coins when it first runs and offers a
// rewarded video that pays them once more; either way out clears the level, builds the next one
// behind the screen and only then asks for the chest reward (three keys or more) or the menu.
// Every won level earns a chest key, up to the three the chest takes. A screen starts one
// rebuild at most: presses and rewards after the first are ignored.
class UILevelSuccess : public UIResultScreen {
public:
    STAGESTRIKE_COMPONENT(UILevelSuccess)

    ObjectRef<Text> LevelCompletedText;
    ObjectRef<Text> ClaimRewardsText;
    ObjectRef<Text> NoThanksText;
    ObjectRef<Text> ChestKeyCountText;  // keys this win earned
    ObjectRef<Text> KeysHeldText;       // keys held of the three the chest takes
    ObjectRef<Text> CoinCountText;
    ObjectRef<Text> CollectCoinText;
    ObjectRef<Text> RewardedCoinText;
    ObjectRef<Button> Get2XButton;
    // Counts the doubled reward up once the video has been watched; none skips the count.
    ObjectRef<UICoinAnimation> RewardCoinAnimation;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void UIUpdate();
    void SetLanguage();
    // Pays the win coins once more, then rebuilds and leaves.
    void SetRewardButton();
    void SetNoThanksButton();
    void UIChange(int index);
    // Asks for the rewarded video of a reward ("Get2x"); once it has been watched to the end the
    // doubled coins are counted up and the screen leaves.
    void ShowAdReward(const std::string& rewardName);

    int32_t KeysEarned() const { return keysEarned; }

protected:
    void OnEnabled() override;
    void OnFirstRun() override;
    Button* RewardButton() const override;

private:
    TimedRoutine LoadAgain();
    TimedRoutine CountRewardThenLeave();
    void EarnKey();

    int32_t keysEarned = 0;
};
