/*
 * Works out a single press for the present state of the interface. Find first rules out moments
 * when nothing should be pressed, then lets a popup take precedence over the screen, then picks an
 * operation by the component found on the screen. Buttons are located by the operation their click
 * calls, so moving or renaming one does not matter, and At turns the widget into a point. The
 * screen noted in rewardTriedOn is the only state kept between calls.
 */
#include "ui/ScreenTapTargets.h"

#include <vector>

#include "platform/animation/UIScreenAnimation.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/outside/LocalAds.h"
#include "platform/outside/OutsideServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "store/UIChestReward.h"
#include "store/UIStore.h"
#include "ui/UILevelFailed.h"
#include "ui/UILevelSuccess.h"
#include "ui/UIMainMenu.h"
#include "ui/UIManager.h"

namespace ScreenTapTargets {

namespace {

// A screen's buttons may still be sliding in for a moment after its intro's nominal end.
constexpr double kSettleSeconds = 0.35;

// A single slot shared by the whole process: noting another screen forgets the one before.
ObjectRef<SceneObject> rewardTriedOn;

bool Settled(const World& world, SceneObject& screen, double shownAt) {
    double intro = 0.0;
    if (auto* animation = screen.GetComponent<UIScreenAnimation>(); animation != nullptr) {
        intro = animation->Duration(UIScreenAnimation::Kind::Intro);
    }
    return world.Time().unscaledTime - shownAt >= intro + kSettleSeconds;
}

// A blocker of the screen's own (coin flights, the random unlock, the settings veil) is up.
bool Blocked(const SceneObject& screen) {
    for (Image* image : screen.GetComponentsInChildren<Image>()) {
        // An image on the screen's own root is left out; otherwise a background there that takes
        // presses would make the screen count as covered for good.
        if (&image->Object() != &screen && image->blocksPresses) {
            return true;
        }
    }
    return false;
}

// The first active, interactable button of the screen whose click calls the operation.
SceneObject* ButtonCalling(const SceneObject& screen, const std::string& operation) {
    for (Button* button : screen.GetComponentsInChildren<Button>()) {
        if (!button->IsActiveAndEnabled() || !button->IsInteractable()) {
            continue;
        }
        // A click can call several operations, and one match among them is enough.
        for (const UiAction& action : button->onClick) {
            if (action.operation == operation) {
                return &button->Object();
            }
        }
    }
    return nullptr;
}

// Passes a missing widget through as no target, so Find can hand over the result of ButtonCalling
// unchecked.
std::optional<Target> At(const SceneObject* widget, const std::string& what) {
    if (widget == nullptr) {
        return std::nullopt;
    }
    if (std::optional<glm::vec2> centre = Centre(*widget)) {
        return Target{*centre, what};
    }
    return std::nullopt;
}

// A point of the menu that no button takes: the topmost widget there leads up to the menu.
std::optional<Target> MenuBackground(World& world, SceneObject& menu) {
    // Candidates are tried in order, the hint's centre first. The others are shares of the menu's
    // rectangle: in one of 1000 by 2000, a share of (0.3, 0.6) lies 300 and 1200 from its minimum
    // corner.
    std::vector<glm::vec2> candidates;
    if (SceneObject* hint = menu.Find("TapHint"); hint != nullptr) {
        if (std::optional<glm::vec2> centre = Centre(*hint)) {
            candidates.push_back(*centre);
        }
    }
    UiRect area;
    if (UiLayout::Compute(menu, area)) {
        for (glm::vec2 share :
             {glm::vec2(0.5f, 0.4f), glm::vec2(0.5f, 0.5f), glm::vec2(0.3f, 0.6f)}) {
            candidates.push_back(area.ToScreen(area.min + area.size * share));
        }
    }
    for (glm::vec2 point : candidates) {
        Graphic* top = UiSystem::TopmostAt(world, point);
        bool onButton = false;
        bool onMenu = false;
        // Walks up from the topmost widget. Meeting a button rules the point out, since the press
        // would go to it; running out of parents without meeting the menu means something else
        // lies on top. The button test comes first, so a button on the menu object itself also
        // counts.
        for (SceneObject* object = top != nullptr ? &top->Object() : nullptr; object != nullptr;
             object = object->Parent()) {
            if (object->GetComponent<Button>() != nullptr) {
                onButton = true;
                break;
            }
            if (object == &menu) {
                onMenu = true;
                break;
            }
        }
        if (onMenu && !onButton) {
            // The operation is only a label here; no button calling it was looked up.
            return Target{point, "SetPlayButton"};
        }
    }
    return std::nullopt;
}

}  // namespace

// Taken from the computed rectangle rather than the widget's position, so it does not depend on
// the pivot. A minimum of (100, 200) and a size of (80, 40) give (140, 220) before the conversion
// to the screen.
std::optional<glm::vec2> Centre(const SceneObject& widget) {
    UiRect rect;
    if (!UiLayout::Compute(widget, rect)) {
        return std::nullopt;
    }
    return rect.ToScreen(rect.min + rect.size * 0.5f);
}

// To be called when the reward button is pressed; Find does not note it by itself and would keep
// offering the same button.
void NoteRewardTried(SceneObject& screen) {
    rewardTriedOn = &screen;
}

std::optional<Target> Find(World& world, const Options& options) {
    UIManager* screens = UIManager::Instance.Get();
    if (screens == nullptr || screens->IsSwitching() || screens->IsPopupSwitching()) {
        return std::nullopt;
    }
    if (OutsideServices* services = world.FindSubsystem<OutsideServices>();
        services != nullptr && services->LocalAdsBackend().IsShowing()) {
        return std::nullopt;  // the video plays to its end
    }
    // While a popup is up the screen beneath is not considered, even when the popup has nothing to
    // press yet.
    if (SceneObject* popup = screens->CurrentPopup(); popup != nullptr) {
        if (!Settled(world, *popup, screens->PopupShownAt())) {
            return std::nullopt;
        }
        return At(ButtonCalling(*popup, "SetOkayButton"), "SetOkayButton");
    }
    SceneObject* screen = screens->CurrentScreen();
    // The null test must stay first, as the later ones dereference the screen.
    if (screen == nullptr || !screen->ActiveInHierarchy() ||
        !Settled(world, *screen, screens->ScreenShownAt()) || Blocked(*screen)) {
        return std::nullopt;
    }
    if (screen->GetComponent<UIMainMenu>() != nullptr) {
        return MenuBackground(world, *screen);
    }
    const bool rewardTried = rewardTriedOn.Get() == screen;
    if (auto* success = screen->GetComponent<UILevelSuccess>(); success != nullptr) {
        // Without this test, NO THANKS could be offered again while the level is being rebuilt.
        if (success->RebuildStarted()) {
            return std::nullopt;
        }
        if (options.takeRewards && !rewardTried) {
            // When the reward button is absent or cannot be pressed, control falls through to NO
            // THANKS, so the bot does not get stuck here.
            if (auto target = At(ButtonCalling(*screen, "ShowAdReward"), "ShowAdReward")) {
                return target;
            }
        }
        return At(ButtonCalling(*screen, "SetNoThanksButton"), "SetNoThanksButton");
    }
    if (auto* failed = screen->GetComponent<UILevelFailed>(); failed != nullptr) {
        if (failed->RebuildStarted()) {
            return std::nullopt;
        }
        if (options.takeRewards && !rewardTried) {
            if (auto target = At(ButtonCalling(*screen, "ShowAdReward"), "ShowAdReward")) {
                return target;
            }
        }
        return At(ButtonCalling(*screen, "SetNoThanksButton"), "SetNoThanksButton");
    }
    if (auto* chest = screen->GetComponent<UIChestReward>(); chest != nullptr) {
        // Each call offers the first box whose button is still active, so the boxes are opened one
        // by one over repeated calls. With no keys left, or no such box, the way back is offered
        // instead.
        if (chest->KeyCountFor > 0 && chest->ItemContentParent) {
            for (SceneObject* box : chest->ItemContentParent->Children()) {
                if (Button* button = box->GetComponent<Button>();
                    button != nullptr && button->IsActiveAndEnabled()) {
                    return At(box, "OpenBox");
                }
            }
        }
        return At(ButtonCalling(*screen, "SetBackButton"), "SetBackButton");
    }
    if (screen->GetComponent<UIStore>() != nullptr) {
        return At(ButtonCalling(*screen, "SetBackButton"), "SetBackButton");
    }
    // A screen with none of these components gets no target.
    return std::nullopt;
}

}  // namespace ScreenTapTargets
