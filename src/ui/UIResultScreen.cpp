#include "ui/UIResultScreen.h"

#include "core/AppValueController.h"
#include "external/AdsManager.h"
#include "platform/outside/OutsideServices.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "services/VibrationsController.h"
#include "ui/UIManager.h"

UIResultScreen::UIResultScreen() : offer(std::make_unique<RewardedOffer>()) {}
UIResultScreen::~UIResultScreen() = default;

void UIResultScreen::FrameTick() {
    Button* button = RewardButton();
    if (button == nullptr) {
        return;
    }
    // A button that cannot work must not look as if it could: without a video ready (none
    // filled yet, one playing, or no advertising at all) it is greyed and takes no click.
    const AdsManager* ads = AdsManager::Instance.Get();
    const bool ready = !rebuildStarted && !offer->Pending() && ads != nullptr &&
                       GetWorld().Subsystem<OutsideServices>().Ads().IsReady(ads->Rewarded_Android);
    button->SetInteractable(ready);
}

bool UIResultScreen::ArriveAndPay(Outcome outcome, int32_t coins) {
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupDestroyPrefabTransform();
    }
    if (VibrationsController* vibrations = VibrationsController::Instance.Get();
        vibrations != nullptr) {
        if (outcome == Outcome::Won) {
            vibrations->SetVibration_Success();
        } else {
            vibrations->SetVibration_Failure();
        }
    }
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        // A win recorded with the level's advance is paid from that record, so that a crash
        // between the two neither loses nor doubles it.
        if (outcome == Outcome::Won && values->PayPendingWinCoin()) {
            return true;
        }
        values->GameMoneyEconomy(coins);
    }
    return false;
}

void UIResultScreen::AskForVideo(const std::string& rewardName, RewardedOffer::Ended onEnded) {
    if (rebuildStarted || offer->Pending()) {
        return;
    }
    offer->Request(GetWorld(), rewardName, std::move(onEnded));
}

bool UIResultScreen::BeginRebuild() {
    if (rebuildStarted) {
        return false;
    }
    rebuildStarted = true;
    return true;
}

void UIResultScreen::OnDestroyed() {
    offer->Release();
}
