/*
 * Pauses play by taking the player's control away before requesting the popup, and ends the pause
 * along one of three ways. Resuming closes the popup and gives back both control and the HUD's
 * setting button, while opening the settings leaves that to the settings popup's okay. Leaving for
 * the menu sets a flag that makes later presses do nothing, then rebuilds the level before the
 * screens change.
 */
#include "ui/UIPopupPause.h"

#include "gameplay/PlayerAimController.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "ui/ScreenControls.h"
#include "ui/UIGameplay.h"
#include "ui/UIManager.h"

namespace {

// Goes through every HUD found, skipping one that is being destroyed or has no setting button.
void SetHudSettingButton(World& world, bool interactable) {
    for (UIGameplay* hud : world.FindComponents<UIGameplay>()) {
        if (!hud->IsBeingDestroyed() && hud->SettingButton) {
            hud->SettingButton->SetInteractable(interactable);
        }
    }
}

}  // namespace

void UIPopupPause::Operations(OperationList& ops) {
    ops.Add("Resume", [this] { Resume(); });
    ops.Add("OpenSettings", [this] { OpenSettings(); });
    ops.Add("BackToMenu", [this] { BackToMenu(); });
}

void UIPopupPause::Open() {
    UIManager* screens = UIManager::Instance.Get();
    const PlayerAimController* aim = PlayerAimController::Instance.Get();
    if (screens == nullptr || aim == nullptr || !aim->Active) {
        return;
    }
    ScreenControls::SetPlayerControl(false);
    SetHudSettingButton(screens->GetWorld(), false);
    screens->UIPopupCreatePrefabs(static_cast<int>(UIManager::UIPrefabNames::UIPopupPause));
}

void UIPopupPause::Resume() {
    if (leaving) {
        return;
    }
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupDestroyPrefabTransform();
    }
    SetHudSettingButton(GetWorld(), true);
    ScreenControls::SetPlayerControl(true);
}

void UIPopupPause::OpenSettings() {
    if (leaving) {
        return;
    }
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupCreatePrefabs(static_cast<int>(UIManager::UIPrefabNames::UIPopupSettings));
    }
}

void UIPopupPause::BackToMenu() {
    if (!leaving) {
        // Set before the routine starts, so a second press cannot begin another rebuild, and
        // Resume cannot hand control back halfway through one.
        leaving = true;
        StartRoutine(LeaveLevel());
    }
}

TimedRoutine UIPopupPause::LeaveLevel() {
    // The popup stays up, taking every press, while the level is built again behind it.
    co_await ScreenControls::RebuildLevel();
    ScreenControls::RequestScreen(static_cast<int>(UIManager::UIPrefabNames::MainMenu));
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupDestroyPrefabTransform();
    }
}
