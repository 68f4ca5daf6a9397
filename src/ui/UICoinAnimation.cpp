/*
 * Plays the coin burst as a set of routines. SetRewardButton fixes the counter's range and starts
 * SpawnCoins, which raises the blocker, draws the scatter offsets, launches the coins one after
 * another and waits for the last of them. OnCoinAnimationComplete then settles the chest winnings
 * and lowers the blocker. The coins share the offsets, the range and one label, so the range has
 * to be set before the first coin flies.
 */
#include "ui/UICoinAnimation.h"

#include <algorithm>
#include <string>

#include "core/AppValueController.h"
#include "platform/resources/Fields.h"
#include "platform/scene/Random.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "services/SoundManager.h"
#include "ui/ScreenControls.h"

void UICoinAnimation::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, CoinPrefab);
    STAGESTRIKE_FIELD(v, CoinsParent);
    STAGESTRIKE_FIELD(v, SpawnCoinCount);
    STAGESTRIKE_FIELD(v, RewardButtonRectTransform);
    STAGESTRIKE_FIELD(v, FinalTransform);
    STAGESTRIKE_FIELD(v, CircleOffset);
    STAGESTRIKE_FIELD(v, FirstLerpSpeed);
    STAGESTRIKE_FIELD(v, FinalLerpSpeed);
    STAGESTRIKE_FIELD(v, TimerCount);
    STAGESTRIKE_FIELD(v, FinalTimerCount);
    STAGESTRIKE_FIELD(v, RayBlockImage);
    STAGESTRIKE_FIELD(v, succses);
    STAGESTRIKE_FIELD(v, shop);
    STAGESTRIKE_FIELD(v, chest);
    STAGESTRIKE_FIELD(v, WhichPlus);
    STAGESTRIKE_FIELD(v, RandomPositions);
    STAGESTRIKE_FIELD(v, CoinCountText);
}

void UICoinAnimation::Operations(OperationList& ops) {
    ops.Add("SetRewardButton", [this] { SetRewardButton(); });
    ops.Add("OnCoinAnimationComplete", [this] { OnCoinAnimationComplete(); });
}

// The flags are tested in turn, not as alternatives: with several set, chest overrides succses,
// which overrides shop. With none set, or without the value controller, the earlier range stays
// and the burst still runs.
void UICoinAnimation::SetRewardButton() {
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        if (shop) {
            WhichPlus = "+";
            firstCount = values->MONEY;
            // With 300 held and a StabilSpendCoin of 100, the counter runs from 300 to 400.
            finalCount = values->MONEY + values->StabilSpendCoin;
        }
        if (succses) {
            WhichPlus = "+";
            firstCount = values->CurrentLevelWinCoin;
            finalCount = 2 * values->CurrentLevelWinCoin;
        }
        if (chest) {
            WhichPlus.clear();
            firstCount = values->MONEY;
            finalCount = values->MONEY + values->RewardedCoin;
        }
    }
    burst = StartRoutine(SpawnCoins());
}

TimedRoutine UICoinAnimation::SpawnCoins() {
    if (SceneObject* blocker = RayBlockImage.Get(); blocker != nullptr) {
        blocker->SetActive(true);
    }
    // All offsets are drawn before a coin starts, because CoinAnimation reads them by index.
    // Scaling a point of the unit circle by CircleOffset keeps it within that radius.
    RandomPositions.clear();
    for (int32_t i = 0; i < SpawnCoinCount; ++i) {
        RandomPositions.push_back(GetWorld().Subsystem<Random>().InsideUnitCircle() * CircleOffset);
    }
    if (SpawnCoinCount <= 0) {
        // Nothing to fly: the reward is still the player's, and the screen must not stay
        // blocked.
        OnCoinAnimationComplete();
        co_return;
    }
    for (int32_t i = 0; i < SpawnCoinCount; ++i) {
        Template* coinTemplate = CoinPrefab.Get();
        // Without a template the coin is null, but its routine still runs, so the counter and the
        // completion do not depend on the picture.
        SceneObject* coin = coinTemplate != nullptr
                                ? coinTemplate->Instantiate(GetWorld(), CoinsParent.Get())
                                : nullptr;
        if (coin != nullptr) {
            if (SceneObject* button = RewardButtonRectTransform.Get(); button != nullptr) {
                coin->SetPosition(button->Position());
            }
        }
        // The last coin is awaited here instead of being started on its own. That keeps burst
        // running until it is done and puts the completion after its flight. With 10 coins it
        // starts after nine intervals, about 0.27 seconds in, and with 2 seconds each of scatter
        // and flight the whole burst lasts a little over 4.
        if (i == SpawnCoinCount - 1) {
            co_await CoinAnimation(coin, i);
            OnCoinAnimationComplete();
            co_return;
        }
        // Held as a reference across the wait, since the coin may be destroyed meanwhile;
        // CoinAnimation accepts the null that results.
        ObjectRef<SceneObject> waiting = coin;
        co_await Wait::Seconds(kCoinInterval);
        StartRoutine(CoinAnimation(waiting.Get(), i));
    }
}

TimedRoutine UICoinAnimation::CoinAnimation(SceneObject* coinPrefab, int32_t index) {
    // The raw pointer is not used after this, as the coin may vanish in any of the frames waited
    // for below.
    ObjectRef<SceneObject> coin = coinPrefab;
    // Scatter: ease towards a point around the button.
    for (float t1 = 0.0f;;) {
        const float dt = GetWorld().Time().deltaTime;
        t1 += dt;
        SceneObject* button = RewardButtonRectTransform.Get();
        if (coin && button != nullptr) {
            const glm::vec2 offset = static_cast<size_t>(index) < RandomPositions.size()
                                         ? RandomPositions[static_cast<size_t>(index)]
                                         : glm::vec2(0.0f);
            const glm::vec2 target = offset + glm::vec2(button->Position());
            // At 60 frames a second and a speed of 6, each frame covers a tenth of what remains.
            // The clamp keeps a frame longer than a sixth of a second from overshooting the
            // target.
            const float k = std::clamp(dt * FirstLerpSpeed, 0.0f, 1.0f);
            const glm::vec3 p = coin->Position();
            coin->SetPosition({p.x + (target.x - p.x) * k, p.y + (target.y - p.y) * k, 0.0f});
        }
        // Decided before the wait but acted on after it, so the last position is displayed for a
        // frame before the flight begins.
        const bool last = t1 >= TimerCount;
        co_await Wait::NextFrame();
        if (last) {
            break;
        }
    }
    // Flight: ease towards the destination while the counter runs up.
    SoundManager::Play(SoundManager::SoundID::CoinFly);
    bool landed = false;
    int32_t value = firstCount;
    for (float t2 = 0.0f;;) {
        const float dt = GetWorld().Time().deltaTime;
        t2 += dt;
        SceneObject* destination = FinalTransform.Get();
        if (coin && destination != nullptr) {
            // Adds exactly one parent level, to compare with the coin's local position: a parent
            // at (200, 300) and a destination at (10, -20) give (210, 280). Nesting the
            // destination deeper would send the coins elsewhere.
            glm::vec2 target = glm::vec2(destination->LocalPosition());
            if (SceneObject* parent = destination->Parent(); parent != nullptr) {
                target += glm::vec2(parent->LocalPosition());
            }
            const float k = std::clamp(dt * FinalLerpSpeed, 0.0f, 1.0f);
            const glm::vec3 l = coin->LocalPosition();
            coin->SetLocalPosition({l.x + (target.x - l.x) * k, l.y + (target.y - l.y) * k, 0.0f});
            // The ring when the coin reaches the balance, not when its flight time is up.
            constexpr float kLandedPixels = 40.0f;
            if (!landed &&
                glm::distance(glm::vec2(coin->LocalPosition()), target) < kLandedPixels) {
                landed = true;
                SoundManager::Play(SoundManager::SoundID::CoinLand);
            }
        }
        // The counter finishes ahead of the flight, after two thirds of a second. From 300 to 400,
        // half a second gives a share of 0.75 and shows 375; fractions are cut off.
        const float share = std::min(t2 * 1.5f, 1.0f);
        value = static_cast<int32_t>(static_cast<float>(firstCount) +
                                     static_cast<float>(finalCount - firstCount) * share);
        ScreenControls::SetLabel(CoinCountText, WhichPlus + std::to_string(value));
        const bool last = t2 >= static_cast<float>(FinalTimerCount);
        co_await Wait::NextFrame();
        if (last) {
            break;
        }
    }
    // Written once more without the prefix, so "+400" comes to rest as "400".
    ScreenControls::SetLabel(CoinCountText, std::to_string(value));
    co_await Wait::NextFrame();
}

// Zeroing the winnings once they are credited keeps a second call from paying them again. The
// blocker is lowered in every mode, including when the value controller is absent, or the screen
// would stay closed to presses.
void UICoinAnimation::OnCoinAnimationComplete() {
    if (chest) {
        if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
            values->GameMoneyEconomy(values->RewardedCoin);
            values->RewardedCoin = 0;
        }
    }
    if (SceneObject* blocker = RayBlockImage.Get(); blocker != nullptr) {
        blocker->SetActive(false);
    }
}
