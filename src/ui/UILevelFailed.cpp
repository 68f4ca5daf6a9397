#include "ui/UILevelFailed.h"

#include <algorithm>

#include "core/AppValueController.h"
#include "platform/resources/Fields.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/LanguageManager.h"
#include "services/VibrationsController.h"
#include "ui/RewardedOffer.h"
#include "ui/ScreenControls.h"
#include "ui/UIManager.h"

UILevelFailed::UILevelFailed() : offer(std::make_unique<RewardedOffer>()) {}
UILevelFailed::~UILevelFailed() = default;

void UILevelFailed::Fields(FieldVisitor& v) {
    Field(v, "LevelFailedText", LevelFailedText);
    Field(v, "ClaimRewardsText", ClaimRewardsText);
    Field(v, "NoThanksText", NoThanksText);
    Field(v, "HeartCounterText", HeartCounterText);
    Field(v, "RewardedButton", RewardedButton);
    Field(v, "HeartFull", HeartFull);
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
    SetLanguage();
}

void UILevelFailed::SetLanguage() {
    if (LanguageManager* language = LanguageManager::Instance.Get(); language != nullptr) {
        ScreenControls::SetLabel(LevelFailedText, language->LevelFailedText);
        ScreenControls::SetLabel(NoThanksText, language->NoThanksText);
    }
}

void UILevelFailed::OnFirstRun() {
    TimedRoutine countdown = HeartTimer();
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupDestroyPrefabTransform();
    }
    HeardEnum = StartRoutine(std::move(countdown));
    if (VibrationsController* vibrations = VibrationsController::Instance.Get();
        vibrations != nullptr) {
        vibrations->SetVibration_Failure();
    }
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        values->GameMoneyEconomy(values->CurrentLevelWinCoin / 2);
    }
}

void UILevelFailed::OnDestroyed() {
    offer->Release();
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
    if (rebuildStarted || offer->Pending()) {
        return;
    }
    // The skip itself (next level, then this screen's rebuild) is the advertising glue's.
    offer->Request(GetWorld(), rewardName, [](bool) {});
}

TimedRoutine UILevelFailed::HeartTimer() {
    float time = kCountdownSeconds;
    const float startFill = HeartFull ? HeartFull->FillAmount() : 1.0f;
    while (time > 0.0f) {
        if (!offer->Pending()) {
            time -= GetWorld().Time().deltaTime;
        }
        secondsLeft = time;
        if (Image* heart = HeartFull.Get(); heart != nullptr) {
            heart->SetFillAmount(startFill * std::max(time, 0.0f) / kCountdownSeconds);
        }
        ScreenControls::SetLabel(HeartCounterText, ScreenControls::WholeSeconds(time));
        co_await Wait::NextFrame();
    }
    secondsLeft = 0.0f;
    if (Button* button = RewardedButton.Get(); button != nullptr) {
        button->Object().SetActive(false);
    }
    SetNoThanksButton();
}

TimedRoutine UILevelFailed::LoadAgain() {
    if (rebuildStarted) {
        co_return;
    }
    rebuildStarted = true;
    HeardEnum.Stop();
    co_await ScreenControls::RebuildLevel();
    ScreenControls::RequestScreen(static_cast<int>(UIManager::UIPrefabNames::MainMenu));
}
