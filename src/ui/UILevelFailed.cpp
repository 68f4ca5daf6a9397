/*
 * Settles a lost level and leads back to the menu. The first run starts the countdown and pays,
 * while enabling the screen fills the labels. Both buttons and the end of the countdown lead to
 * LoadAgain, where BeginRebuild lets one caller through. The countdown and the video share
 * VideoPending, which decides whether time passes.
 */
#include "ui/UILevelFailed.h"

#include <algorithm>
#include <string>

#include "core/AppValueController.h"
#include "platform/resources/Fields.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/LanguageManager.h"
#include "ui/ScreenControls.h"
#include "ui/UIManager.h"

void UILevelFailed::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, LevelFailedText);
    STAGESTRIKE_FIELD(v, ClaimRewardsText);
    STAGESTRIKE_FIELD(v, NoThanksText);
    STAGESTRIKE_FIELD(v, HeartCounterText);
    STAGESTRIKE_FIELD(v, RewardedButton);
    STAGESTRIKE_FIELD(v, HeartFull);
    STAGESTRIKE_FIELD(v, CoinCountText);
}

void UILevelFailed::Operations(OperationList& ops) {
    ops.Add("UIUpdate", [this] { UIUpdate(); });
    ops.Add("SetLanguage", [this] { SetLanguage(); });
    ops.Add("SetRewardButton", [this] { SetRewardButton(); });
    ops.Add("SetNoThanksButton", [this] { SetNoThanksButton(); });
    ops.AddInt("UIChange", [this](int index) { UIChange(index); });
    ops.AddString("ShowAdReward", [this](const std::string& name) { ShowAdReward(name); });
}

void UILevelFailed::OnEnabled() {
    UIUpdate();
}

void UILevelFailed::UIUpdate() {
    // The label and the payment in OnFirstRun both call Payout, so they agree as long as
    // CurrentLevelWinCoin does not change between the two.
    ScreenControls::SetLabel(CoinCountText, "+" + std::to_string(Payout()));
    SetLanguage();
}

int32_t UILevelFailed::Payout() {
    const AppValueController* values = AppValueController::Instance.Get();
    // Integer division drops the odd coin: 75 win coins pay 37. Without a controller the payout is
    // 0.
    return values != nullptr ? values->CurrentLevelWinCoin / 2 : 0;
}

void UILevelFailed::SetLanguage() {
    if (LanguageManager* language = LanguageManager::Instance.Get(); language != nullptr) {
        ScreenControls::SetLabel(LevelFailedText, language->LevelFailedText);
        ScreenControls::SetLabel(NoThanksText, language->NoThanksText);
    }
}

Button* UILevelFailed::RewardButton() const {
    return RewardedButton.Get();
}

void UILevelFailed::OnFirstRun() {
    // The handle is kept so that LoadAgain can stop the countdown when the player leaves early.
    HeardEnum = StartRoutine(HeartTimer());
    ArriveAndPay(Outcome::Lost, Payout());
}

void UILevelFailed::SetRewardButton() {
    StartRoutine(LoadAgain());
}

void UILevelFailed::SetNoThanksButton() {
    StartRoutine(LoadAgain());
}

void UILevelFailed::UIChange(int index) {
    ScreenControls::RequestScreen(index);
}

void UILevelFailed::ShowAdReward(const std::string& rewardName) {
    // The skip itself (next level, then this screen's rebuild) is the advertising glue's. Once
    // it has been watched the screen has said all it had to: it does not come back over the
    // level being built, with its heart and its offer, for the moment the rebuild takes.
    ObjectRef<UILevelFailed> self = this;
    AskForVideo(rewardName, [self](bool finished) {
        // The answer can arrive after the screen has been destroyed, so the reference is tested
        // before its children are touched. An unfinished video leaves the screen as it is.
        if (finished && self) {
            for (SceneObject* child : self->Object().Children()) {
                child->SetActive(false);
            }
        }
    });
}

TimedRoutine UILevelFailed::HeartTimer() {
    float time = kCountdownSeconds;
    // Read once before the loop, because the loop overwrites the fill it scales from. A configured
    // fill of 0.8 with 5 of 10 seconds left gives 0.4.
    const float startFill = HeartFull ? HeartFull->FillAmount() : 1.0f;
    while (time > 0.0f) {
        if (!VideoPending()) {
            time -= GetWorld().Time().deltaTime;
        }
        secondsLeft = time;
        if (Image* heart = HeartFull.Get(); heart != nullptr) {
            // The last frame usually takes time below zero, and the clamp keeps the fill from
            // following it.
            heart->SetFillAmount(startFill * std::max(time, 0.0f) / kCountdownSeconds);
        }
        ScreenControls::SetLabel(HeartCounterText, ScreenControls::WholeSeconds(time));
        co_await Wait::NextFrame();
    }
    // The loop can leave a small negative value here, so SecondsLeft is set to an exact 0.
    secondsLeft = 0.0f;
    // The offer is withdrawn before the replay starts, so the video cannot be asked for with this
    // button during the rebuild.
    if (Button* button = RewardedButton.Get(); button != nullptr) {
        button->Object().SetActive(false);
    }
    SetNoThanksButton();
}

TimedRoutine UILevelFailed::LoadAgain() {
    if (!BeginRebuild()) {
        co_return;
    }
    // Stopped before the wait, while the screen still exists. A countdown left running would hide
    // the button and ask for a second rebuild in the middle of this one.
    HeardEnum.Stop();
    co_await ScreenControls::RebuildLevel();
    ScreenControls::RequestScreen(static_cast<int>(UIManager::UIPrefabNames::MainMenu));
}
