#include "ui/ScreenControls.h"

#include <cmath>

#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "weapons/Weapon.h"

namespace ScreenControls {

Weapon* CurrentWeapon() {
    GameManager* game = GameManager::Instance.Get();
    return game != nullptr ? game->LiveWeapon() : nullptr;
}

void SetPlayerControl(bool active) {
    if (PlayerAimController* aim = PlayerAimController::Instance.Get(); aim != nullptr) {
        aim->Active = active;
    }
    if (Weapon* weapon = CurrentWeapon(); weapon != nullptr) {
        weapon->Active = active;
    }
}

void SetLabel(const ObjectRef<Text>& label, const std::string& text) {
    if (Text* target = label.Get(); target != nullptr) {
        target->SetText(text);
    }
}

void RequestScreen(int index) {
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UICreatePrefabs(index);
    }
}

TimedRoutine RebuildLevel() {
    if (GameManager* game = GameManager::Instance.Get(); game != nullptr) {
        co_await game->EnriovnmentClear();
    }
    if (GameManager* game = GameManager::Instance.Get(); game != nullptr) {
        co_await game->GameSetup();
    }
}

std::string WholeSeconds(float seconds) {
    const long whole = std::lround(seconds);
    return std::to_string(whole == 0 ? 0L : whole);
}

}  // namespace ScreenControls
