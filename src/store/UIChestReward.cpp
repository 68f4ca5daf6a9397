/*
 * Runs a screen of reward boxes that are opened with keys. OnFirstRun deals out the base rewards,
 * resets the keys and wires each box button to OpenBox; a click or RandomUnlock then starts
 * ScaleImage, which spends a key, credits the coins and plays the opening animation. KeyCountFor
 * (keys left), UserCount (boxes still closed) and openedBoxes are shared by both paths and must
 * change together. Coins and keys go to AppValueController, and its absence skips those steps.
 */
#include "store/UIChestReward.h"

#include <algorithm>
#include <string>

#include "core/AppValueController.h"
#include "platform/resources/Fields.h"
#include "platform/scene/Random.h"
#include "platform/scene/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/SoundManager.h"
#include "ui/ScreenControls.h"
#include "ui/UICoinAnimation.h"
#include "ui/UIManager.h"

ObjectRef<UIChestReward> UIChestReward::Instance;

namespace {

// A box: child 0 holds the closed picture (child 0) and the opened content (child 1), whose
// child 2 is the amount label.
SceneObject* ChildAt(SceneObject* object, size_t index) {
    // A null object or an index past the end gives null, so lookups can be chained: a box without
    // a holder makes the closed picture and the opened content null too.
    if (object == nullptr || index >= object->Children().size()) {
        return nullptr;
    }
    return object->Children()[index];
}

}  // namespace

void UIChestReward::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, CoinCountText);
    STAGESTRIKE_FIELD(v, ItemContentParent);
    STAGESTRIKE_FIELD(v, KeyOnSprite);
    STAGESTRIKE_FIELD(v, KeyOffSprite);
    STAGESTRIKE_FIELD(v, BlockImage);
    STAGESTRIKE_FIELD(v, RandomUnlockButton);
    STAGESTRIKE_FIELD(v, KeyCount);
    STAGESTRIKE_FIELD(v, EndScale);
    STAGESTRIKE_FIELD(v, ScaleDuration);
    STAGESTRIKE_FIELD(v, KeyCountFor);
    STAGESTRIKE_FIELD(v, KeyObject);
    STAGESTRIKE_FIELD(v, Rewards);
}

void UIChestReward::Operations(OperationList& ops) {
    ops.AddInt("OpenBox", [this](int index) { OpenBox(index); });
    ops.Add("SetUnlockRandomButton", [this] { SetUnlockRandomButton(); });
    ops.Add("KeyImageUpdate", [this] { KeyImageUpdate(); });
    ops.Add("UIUpdate", [this] { UIUpdate(); });
    ops.AddInt("UIChange", [this](int index) { UIChange(index); });
    ops.Add("SetBackButton", [this] { SetBackButton(); });
    ops.Add("SetADSRewardCoinButton", [this] { SetADSRewardCoinButton(); });
}

void UIChestReward::OnCreated() {
    // The first live screen keeps Instance; a later one takes it over only if the holder is
    // already being destroyed.
    if (!Instance || Instance->IsBeingDestroyed()) {
        Instance = this;
    }
}

void UIChestReward::OnDestroyed() {
    // A second screen that never held Instance must not clear it for the one that does.
    if (Instance.Get() == this) {
        Instance.Reset();
    }
}

void UIChestReward::OnEnabled() {
    UIUpdate();
}

void UIChestReward::OnFirstRun() {
    AppValueController* values = AppValueController::Instance.Get();
    // Each box gets a third of the level's coins as its base, rounded down: 100 coins give 33 per
    // box.
    const int32_t share = values != nullptr ? values->CurrentLevelWinCoin / 3 : 0;
    // ScaleImage indexes Rewards modulo its size, so the list needs at least one entry.
    if (Rewards.empty()) {
        Rewards.push_back(0);
    }
    std::fill(Rewards.begin(), Rewards.end(), share);
    KeyCount = 3;
    KeyCountFor = 3;
    KeyImageUpdate();
    UserCount.clear();
    openedBoxes.clear();
    SceneObject* boxes = ItemContentParent.Get();
    const size_t count = boxes != nullptr ? boxes->Children().size() : 0;
    for (size_t i = 0; i < count; ++i) {
        // A box without a button is listed as well, so RandomUnlock can still open it.
        UserCount.push_back(static_cast<int32_t>(i));
        if (Button* button = boxes->Children()[i]->GetComponent<Button>(); button != nullptr) {
            UiAction action;
            action.target = &Object();
            action.component = std::string(StaticTypeName);
            // The click finds its handler by this text, which must match the name registered in
            // Operations. The box index travels as a string.
            action.operation = "OpenBox";
            action.argumentType = UiAction::ArgumentType::Int;
            action.argument = std::to_string(i);
            button->onClick.clear();
            button->onClick.push_back(std::move(action));
        }
    }
}

SceneObject* UIChestReward::Box(int index) const {
    return index < 0 ? nullptr : ChildAt(ItemContentParent.Get(), static_cast<size_t>(index));
}

void UIChestReward::OpenBox(int index) {
    StartRoutine(ScaleImage(index));
}

TimedRoutine UIChestReward::ScaleImage(int index) {
    SceneObject* box = Box(index);
    // A key opens one box, once.
    if (box == nullptr || KeyCountFor <= 0 ||
        std::ranges::find(openedBoxes, index) != openedBoxes.end()) {
        co_return;
    }
    // The box is marked and the key spent before the first wait, so a second click during the
    // animation stops at the check above. Removing the index from UserCount keeps RandomUnlock
    // from drawing this box later.
    openedBoxes.push_back(index);
    SoundManager::Play(SoundManager::SoundID::ChestOpen);
    std::erase(UserCount, index);
    KeyCountFor -= 1;
    KeyImageUpdate();
    StoreKeysLeft();

    SceneObject* holder = ChildAt(box, 0);
    SceneObject* closed = ChildAt(holder, 0);
    ObjectRef<SceneObject> opened = ChildAt(holder, 1);
    ObjectRef<UICoinAnimation> coins = box->GetComponent<UICoinAnimation>();
    const float duration = ScaleDuration;
    // Runs when the closed picture has finished scaling, by which time this routine may have ended
    // and the box may be gone. It therefore captures references and the duration by value and
    // checks each reference before use. The coin animation starts only after the second tween,
    // once the content has grown to full size.
    auto showOpened = [opened, coins, duration] {
        if (!opened) {
            return;
        }
        opened->SetLocalScale(glm::vec3(0.0f));
        opened->SetActive(true);
        SoundManager::Play(SoundManager::SoundID::ChestReward);
        Tween::LocalScale(*opened, glm::vec3(1.0f), duration).OnComplete([coins] {
            if (coins) {
                coins->SetRewardButton();
            }
        });
    };
    if (closed != nullptr) {
        Tween::LocalScale(*closed, EndScale, duration).OnComplete(showOpened);
    } else {
        showOpened();
    }

    // The upper bound of Range is exclusive, hence the + 1 that lets kBonusMax itself be drawn.
    RandomRewardsPlus = GetWorld().Subsystem<Random>().Range(kBonusMin, kBonusMax + 1);
    // The index wraps around the list: with three rewards, box 4 uses entry 1. A share of 33 and a
    // bonus of 5 show as "+38".
    const int32_t amount =
        Rewards[static_cast<size_t>(index) % std::max<size_t>(Rewards.size(), 1)] +
        RandomRewardsPlus;
    if (SceneObject* amountLabel = ChildAt(opened.Get(), 2); amountLabel != nullptr) {
        if (Text* label = amountLabel->GetComponent<Text>(); label != nullptr) {
            label->SetText("+" + std::to_string(amount));
        }
    }
    // The coins are credited at once, without waiting for the tweens, so leaving the screen in
    // mid-animation does not lose them.
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        values->RewardedCoin += amount;
    }
    // Disabled separately from the interactable flag, because LockWhenNoKeyLeft sets that flag
    // again on all boxes, opened ones included, while a key is left.
    if (Button* button = box->GetComponent<Button>(); button != nullptr) {
        button->SetEnabled(false);
    }
    LockWhenNoKeyLeft();
    co_await Wait::NextFrame();
}

void UIChestReward::LockWhenNoKeyLeft() {
    const bool keyLeft = KeyCountFor > 0;
    if (SceneObject* boxes = ItemContentParent.Get(); boxes != nullptr) {
        for (SceneObject* box : boxes->Children()) {
            if (Button* button = box->GetComponent<Button>(); button != nullptr) {
                button->SetInteractable(keyLeft);
            }
        }
    }
    if (Button* random = RandomUnlockButton.Get(); random != nullptr) {
        // The random button also needs a closed box to draw from, even if keys remain.
        random->SetInteractable(keyLeft && !UserCount.empty());
    }
}

void UIChestReward::StoreKeysLeft() {
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        // Written after each opened box, so a spent key stays spent even if the player never
        // presses back.
        values->KeyCount = std::max(KeyCountFor, 0);
        values->KeyCountSave();
    }
}

void UIChestReward::SetUnlockRandomButton() {
    StartRoutine(RandomUnlock());
}

TimedRoutine UIChestReward::RandomUnlock() {
    // The blocker stays up for the whole run and is taken down after the last turn's wait.
    if (Image* blocker = BlockImage.Get(); blocker != nullptr) {
        blocker->Object().SetActive(true);
    }
    for (int32_t turn = 0; turn < KeyCount; ++turn) {
        // Checked anew each turn, since boxes may have been opened by hand before. With one of
        // three keys already spent, two turns open a box and the third passes without waiting.
        if (KeyCountFor <= 0 || UserCount.empty()) {
            continue;
        }
        const size_t pick = static_cast<size_t>(
            GetWorld().Subsystem<Random>().Range(0, static_cast<int>(UserCount.size())));
        const int32_t box = UserCount[pick];
        // Taken out here as well as in ScaleImage, so the next draw cannot repeat this box
        // whatever ScaleImage decides.
        UserCount.erase(UserCount.begin() + static_cast<std::ptrdiff_t>(pick));
        OpenBox(box);
        co_await Wait::Seconds(kUnlockInterval);
    }
    if (Image* blocker = BlockImage.Get(); blocker != nullptr) {
        blocker->Object().SetActive(false);
    }
}

void UIChestReward::KeyImageUpdate() {
    // A count outside 0 to 3 leaves the pictures as they were. With two keys left, slots 0 and 1
    // show KeyOnSprite and slot 2 shows KeyOffSprite.
    if (KeyCountFor < 0 || KeyCountFor > 3) {
        return;
    }
    for (size_t i = 0; i < KeyObject.size() && i < 3; ++i) {
        if (Image* key = KeyObject[i].Get(); key != nullptr) {
            key->picture = static_cast<int32_t>(i) < KeyCountFor ? KeyOnSprite : KeyOffSprite;
        }
    }
}

void UIChestReward::UIUpdate() {
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        ScreenControls::SetLabel(CoinCountText, std::to_string(values->MONEY));
    }
}

void UIChestReward::UIChange(int index) {
    ScreenControls::RequestScreen(index);
}

void UIChestReward::SetBackButton() {
    ScreenControls::RequestScreen(static_cast<int>(UIManager::UIPrefabNames::MainMenu));
    // CurrentLevelKeyCount takes the value as it is, so it is raised to zero first; StoreKeysLeft
    // clamps its own copy.
    if (KeyCountFor < 0) {
        KeyCountFor = 0;
    }
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        values->CurrentLevelKeyCount = KeyCountFor;
    }
    StoreKeysLeft();
}
