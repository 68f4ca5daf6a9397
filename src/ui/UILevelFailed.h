#pragma once

#include <string>

#include "ui/UIResultScreen.h"

class Button;
class Image;
class Text;

// The level-failed screen. It pays half the level's win coins when it first runs and runs a
// ten-second countdown, shown as a draining heart and the seconds left, during which a rewarded
// video skips the level. When the countdown runs out the offer is withdrawn and the lost level
// is built again behind the screen before the menu is asked for. While a video the screen asked
// for plays, the countdown holds, so a skip that is watched to the end is never overtaken by the
// replay. A screen starts one rebuild at most.
class UILevelFailed : public UIResultScreen {
public:
    STAGESTRIKE_COMPONENT(UILevelFailed)

    ObjectRef<Text> LevelFailedText;
    ObjectRef<Text> ClaimRewardsText;
    ObjectRef<Text> NoThanksText;
    ObjectRef<Text> HeartCounterText;  // whole seconds left
    ObjectRef<Button> RewardedButton;  // hidden when the countdown runs out
    ObjectRef<Text> CoinCountText;     // the coins the screen pays
    ObjectRef<Image> HeartFull;        // fill drains from its configured value to 0
    RoutineHandle HeardEnum;           // the running countdown

    static constexpr float kCountdownSeconds = 10.0f;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void UIUpdate();
    void SetLanguage();
    void SetRewardButton();
    void SetNoThanksButton();
    void UIChange(int index);
    // Asks for the rewarded video of a reward ("SkıpLevel"); the countdown holds while it plays.
    void ShowAdReward(const std::string& rewardName);

    // Sets the level up again and returns to the main menu. Touches nothing of the screen after
    // its first wait, so it may run on after the screen has gone (the skip-level reward starts
    // it on the advertising glue). Only the first start on a screen rebuilds.
    TimedRoutine LoadAgain();

    float SecondsLeft() const { return secondsLeft; }
    // What a lost level pays: half the win coins, rounded down.
    static int32_t Payout();

protected:
    void OnEnabled() override;
    void OnFirstRun() override;
    Button* RewardButton() const override;

private:
    TimedRoutine HeartTimer();

    float secondsLeft = kCountdownSeconds;
};
