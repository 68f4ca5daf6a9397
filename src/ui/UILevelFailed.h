#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"

class Button;
class Image;
class RewardedOffer;
class Text;

// The level-failed screen. It pays half the level's win coins when it first runs and runs a
// ten-second countdown, shown as a draining heart and the seconds left, during which a rewarded
// video skips the level. When the countdown runs out the offer is withdrawn and the lost level
// is built again behind the screen before the menu is asked for. While a video the screen asked
// for plays, the countdown holds, so a skip that is watched to the end is never overtaken by the
// replay. A screen starts one rebuild at most.
class UILevelFailed : public Component {
public:
    STAGESTRIKE_COMPONENT(UILevelFailed)

    UILevelFailed();
    ~UILevelFailed() override;

    ObjectRef<Text> LevelFailedText;
    ObjectRef<Text> ClaimRewardsText;
    ObjectRef<Text> NoThanksText;
    ObjectRef<Text> HeartCounterText;  // whole seconds left
    ObjectRef<Button> RewardedButton;  // hidden when the countdown runs out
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

    bool RebuildStarted() const { return rebuildStarted; }
    float SecondsLeft() const { return secondsLeft; }

protected:
    void OnEnabled() override;
    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    TimedRoutine HeartTimer();

    std::unique_ptr<RewardedOffer> offer;
    bool rebuildStarted = false;
    float secondsLeft = kCountdownSeconds;
};
