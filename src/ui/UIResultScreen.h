#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "ui/RewardedOffer.h"

class Button;

// What the level-completed and level-failed screens have in common: on arrival they close the
// settings popup, play the result's haptic pattern and pay their coins; they offer one rewarded
// video, whose button stays grey while no video can be shown; and they leave by clearing the
// level and building the current one behind the screen, once per screen however often they are
// asked to.
class UIResultScreen : public Component {
public:
    UIResultScreen();
    ~UIResultScreen() override;

    bool RebuildStarted() const { return rebuildStarted; }

    void FrameTick() override;

protected:
    enum class Outcome { Won, Lost };

    // The arrival steps of the first run, in their order: popup closed, haptic, coins paid.
    // True when a win's reward was settled from the record its level's end left owed (coins,
    // stars and key together); otherwise the coins given are paid.
    bool ArriveAndPay(Outcome outcome, int32_t coins);
    // Asks for the video of a reward unless the screen is leaving or a video is on its way.
    void AskForVideo(const std::string& rewardName, RewardedOffer::Ended onEnded);
    bool VideoPending() const { return offer->Pending(); }
    // True the first time only: the caller then clears and rebuilds the level and leaves.
    bool BeginRebuild();

    // The screen's rewarded-video button, made interactable exactly while a video is ready.
    virtual Button* RewardButton() const = 0;

    void OnDestroyed() override;

private:
    std::unique_ptr<RewardedOffer> offer;
    bool rebuildStarted = false;
};
