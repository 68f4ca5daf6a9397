/*
 * Pays out a won level, shows what it earned and moves on. OnFirstRun settles coins, stars and
 * key, then refreshes the labels. The ways out are the reward button, the no-thanks button and a
 * finished video, and they meet in LoadAgain, where BeginRebuild admits the first. Code that pays
 * before reaching LoadAgain has to check RebuildStarted itself, since that guard comes too late to
 * undo a payment.
 */
#include "ui/UILevelSuccess.h"

#include <cstdint>
#include <string>

#include "core/AppValueController.h"
#include "gameplay/GameManager.h"
#include "platform/resources/Fields.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/LanguageManager.h"
#include "ui/ScreenControls.h"
#include "ui/UICoinAnimation.h"
#include "ui/UIManager.h"

namespace {

// The chest follows a won level once the player holds this many keys.
constexpr int32_t kChestKeys = 3;

}  // namespace

void UILevelSuccess::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, LevelCompletedText);
    STAGESTRIKE_FIELD(v, ClaimRewardsText);
    STAGESTRIKE_FIELD(v, NoThanksText);
    STAGESTRIKE_FIELD(v, ChestKeyCountText);
    STAGESTRIKE_FIELD(v, KeysHeldText);
    STAGESTRIKE_FIELD(v, CoinCountText);
    STAGESTRIKE_FIELD(v, CollectCoinText);
    STAGESTRIKE_FIELD(v, RewardedCoinText);
    STAGESTRIKE_FIELD(v, Get2XButton);
    STAGESTRIKE_FIELD(v, RewardCoinAnimation);
}

void UILevelSuccess::Operations(OperationList& ops) {
    ops.Add("UIUpdate", [this] { UIUpdate(); });
    ops.Add("SetLanguage", [this] { SetLanguage(); });
    ops.Add("SetRewardButton", [this] { SetRewardButton(); });
    ops.Add("SetNoThanksButton", [this] { SetNoThanksButton(); });
    ops.AddInt("UIChange", [this](int index) { UIChange(index); });
    ops.AddString("ShowAdReward", [this](const std::string& name) { ShowAdReward(name); });
}

void UILevelSuccess::OnEnabled() {
    UIUpdate();
}

void UILevelSuccess::UIUpdate() {
    AppValueController* values = AppValueController::Instance.Get();
    if (values != nullptr) {
        ScreenControls::SetLabel(ChestKeyCountText, "+" + std::to_string(keysEarned));
        // Shows the keys held against the chest's price, for example "2/3".
        ScreenControls::SetLabel(KeysHeldText, std::to_string(values->CurrentLevelKeyCount) + "/" +
                                                   std::to_string(kChestKeys));
        // The labels show what the screen pays (on arrival, and again for the video), so the
        // number the player reads is the number the balance gains.
        const std::string coins = "+" + std::to_string(values->CurrentLevelWinCoin);
        ScreenControls::SetLabel(CoinCountText, coins);
        ScreenControls::SetLabel(RewardedCoinText, coins);
        ScreenControls::SetLabel(CollectCoinText, "+" + std::to_string(values->CollectCount));
    }
    SetLanguage();
}

void UILevelSuccess::SetLanguage() {
    if (LanguageManager* language = LanguageManager::Instance.Get(); language != nullptr) {
        ScreenControls::SetLabel(LevelCompletedText, language->LevelCompletedText);
        ScreenControls::SetLabel(NoThanksText, language->NoThanksText);
    }
}

Button* UILevelSuccess::RewardButton() const {
    return Get2XButton.Get();
}

void UILevelSuccess::OnFirstRun() {
    AppValueController* values = AppValueController::Instance.Get();
    // Read before ArriveAndPay, which may itself raise the key count. Afterwards the difference is
    // what this win brought: 1 stored before and a KeyCount of 2 after gives one key earned.
    const int32_t keysHeld = ScreenControls::StoredKeys(GetWorld());
    if (ArriveAndPay(Outcome::Won, values != nullptr ? values->CurrentLevelWinCoin : 0)) {
        // The stars and the key came with the level's owed reward.
        values->CurrentLevelKeyCount = values->KeyCount;
        keysEarned = values->KeyCount - keysHeld;
    } else {
        // The stars the screen shows as won go to the star balance the menu shows.
        if (values != nullptr) {
            values->GameGoldEconomy(values->CollectCount);
        }
        // Called in this branch alone. In the other one the key is already part of KeyCount, and a
        // call there would count it twice.
        EarnKey();
    }
    // The keys and balances have changed since OnEnabled filled the labels, so they are written
    // again.
    UIUpdate();
}

void UILevelSuccess::EarnKey() {
    AppValueController* values = AppValueController::Instance.Get();
    if (values == nullptr) {
        return;
    }
    // The count starts from the stored keys, not from KeyCount in memory. With 2 stored, KeyCount
    // becomes 3, is saved, and the screen shows 3 held and 1 earned.
    const int32_t held = ScreenControls::StoredKeys(GetWorld());
    values->KeyCount = held + 1;
    values->KeyCountSave();
    values->CurrentLevelKeyCount = values->KeyCount;
    // Worked out from KeyCount after the save instead of being set to 1, so the label follows the
    // count actually held.
    keysEarned = values->KeyCount - held;
}

void UILevelSuccess::SetRewardButton() {
    // LoadAgain would refuse a second rebuild, but only after the coins below had been paid again.
    // The check therefore has to come before the payment.
    if (RebuildStarted()) {
        return;  // the screen is on its way out; a second press pays nothing more
    }
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        values->GameMoneyEconomy(values->CurrentLevelWinCoin);
    }
    StartRoutine(LoadAgain());
}

// Pays nothing, because the win coins were already handed over on arrival.
void UILevelSuccess::SetNoThanksButton() {
    StartRoutine(LoadAgain());
}

void UILevelSuccess::UIChange(int index) {
    ScreenControls::RequestScreen(index);
}

void UILevelSuccess::ShowAdReward(const std::string& rewardName) {
    ObjectRef<UILevelSuccess> self = this;
    AskForVideo(rewardName, [self](bool finished) {
        // The player may have left through another button while the video ran, so both the
        // screen's existence and its rebuild state are tested when the answer comes, not when the
        // video is requested.
        if (finished && self && !self->RebuildStarted()) {
            self->StartRoutine(self->CountRewardThenLeave());
        }
    });
}

TimedRoutine UILevelSuccess::CountRewardThenLeave() {
    ObjectRef<UICoinAnimation> animation = RewardCoinAnimation;
    if (animation) {
        animation->SetRewardButton();
        // The animation is tested again after each frame, since it can be destroyed during the
        // wait. In that case the loop ends and the screen still leaves.
        while (animation && animation->IsRunning()) {
            co_await Wait::NextFrame();
        }
    }
    // Goes straight to LoadAgain. This screen's own SetRewardButton would add the win coins to the
    // balance on the way.
    StartRoutine(LoadAgain());
}

TimedRoutine UILevelSuccess::LoadAgain() {
    if (!BeginRebuild()) {
        co_return;
    }
    co_await ScreenControls::RebuildLevel();
    // Fetched after the rebuild, so no pointer is held across the wait and the key count is the
    // one the rebuild leaves. Three keys lead to the chest, two to the menu.
    AppValueController* values = AppValueController::Instance.Get();
    const bool chest = values != nullptr && values->CurrentLevelKeyCount >= kChestKeys;
    ScreenControls::RequestScreen(static_cast<int>(chest ? UIManager::UIPrefabNames::UIChestReward
                                                         : UIManager::UIPrefabNames::MainMenu));
}
