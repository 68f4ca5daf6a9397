#include "ui/BackNavigation.h"

#include "platform/input/BackKey.h"
#include "platform/render/Display.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "store/UIChestReward.h"
#include "store/UIStore.h"
#include "ui/UIGameplay.h"
#include "ui/UIManager.h"
#include "ui/UIPopupPause.h"
#include "ui/UIPopupSettings.h"

BackNavigation::BackNavigation(World& w) : world(w) {
    system = world.AddSystem(FramePhase::BeforeTick, [this] { Update(); });
}

BackNavigation::~BackNavigation() {
    world.RemoveSystem(system);
}

namespace {

// A screen that has put up its own blocker (a roulette or a coin burst under way) takes no
// presses, and Back waits like any press until it is done.
bool BlockedByItsOwnBlocker(World& world, const SceneObject& screen) {
    const Display& display = world.Subsystem<Display>();
    const glm::vec2 centre(display.Width() * 0.5f, display.Height() * 0.5f);
    const Graphic* top = UiSystem::TopmostAt(world, centre);
    const auto* blocker = dynamic_cast<const Image*>(top);
    return blocker != nullptr && blocker->blocksPresses && &blocker->Object() != &screen;
}

}  // namespace

void BackNavigation::Update() {
    if (world.Subsystem<BackKey>().WentDown()) {
        GoBack();
    }
}

void BackNavigation::GoBack() {
    UIManager* screens = UIManager::Instance.Get();
    // Mid-switch the screen on display is on its way out; a press then would act on the wrong one.
    if (screens == nullptr || screens->IsSwitching() || screens->IsPopupSwitching()) {
        return;
    }
    if (SceneObject* popup = screens->CurrentPopup(); popup != nullptr) {
        if (auto* pause = popup->GetComponent<UIPopupPause>(); pause != nullptr) {
            pause->Resume();
        } else if (auto* settings = popup->GetComponent<UIPopupSettings>(); settings != nullptr) {
            settings->SetOkayButton();
        } else {
            screens->UIPopupDestroyPrefabTransform();
        }
        return;
    }
    SceneObject* screen = screens->CurrentScreen();
    if (screen == nullptr || BlockedByItsOwnBlocker(world, *screen)) {
        return;
    }
    if (auto* store = screen->GetComponent<UIStore>(); store != nullptr) {
        store->SetBackButton();
    } else if (auto* chest = screen->GetComponent<UIChestReward>(); chest != nullptr) {
        chest->SetBackButton();
    } else if (screen->GetComponent<UIGameplay>() != nullptr) {
        UIPopupPause::Open();
    }
}
