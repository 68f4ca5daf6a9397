/*
 * Connects the screens to the game manager, the aim, the live weapon, the stored settings and the
 * screen manager. The singletons are fetched at each use and checked for null, so a call made
 * while one is absent does nothing or returns null or false. The two routines wait across frames
 * and look their objects up again afterwards.
 */
#include "ui/ScreenControls.h"

#include <algorithm>
#include <cmath>

#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "platform/device/WebOpener.h"
#include "platform/scene/Component.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Text.h"
#include "ui/UIGameplay.h"
#include "ui/UIManager.h"
#include "weapons/Weapon.h"

namespace ScreenControls {

Weapon* CurrentWeapon() {
    GameManager* game = GameManager::Instance.Get();
    return game != nullptr ? game->LiveWeapon() : nullptr;
}

// Each half is set even when the other is missing. The value is not remembered here, so a weapon
// that becomes live later is not touched until the next call.
void SetPlayerControl(bool active) {
    if (PlayerAimController* aim = PlayerAimController::Instance.Get(); aim != nullptr) {
        aim->Active = active;
    }
    if (Weapon* weapon = CurrentWeapon(); weapon != nullptr) {
        weapon->Active = active;
    }
}

bool PlayIsLive() {
    const UIManager* screens = UIManager::Instance.Get();
    const GameManager* game = GameManager::Instance.Get();
    if (screens == nullptr || game == nullptr || screens->IsSwitching() ||
        game->Result() != GameManager::LevelResult::None) {
        return false;
    }
    // The HUD may sit anywhere below the screen's root, and one already being destroyed no longer
    // counts as play.
    SceneObject* shown = screens->CurrentScreen();
    const UIGameplay* hud =
        shown != nullptr ? shown->GetComponentInChildren<UIGameplay>() : nullptr;
    return hud != nullptr && !hud->IsBeingDestroyed();
}

// Clamped on reading only: a stored 5 reads as 3 and a stored -1 as 0, while the store keeps its
// value.
int32_t StoredKeys(World& world) {
    return std::clamp(SettingsStore::Of(world).GetInt("Key"), 0, 3);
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
    // Looked up again because the clearing may take several frames, in which the manager can go
    // away.
    if (GameManager* game = GameManager::Instance.Get(); game != nullptr) {
        co_await game->GameSetup();
    }
}

namespace {

constexpr float kNoticeSeconds = 2.5f;

// Takes its own copy of the reference, since the routine outlasts the caller's argument, and
// resolves it again after the wait in case the label has gone with its screen.
TimedRoutine ShowNotice(ObjectRef<Text> notice) {
    if (Text* label = notice.Get(); label != nullptr) {
        label->Object().SetActive(true);
    }
    co_await Wait::Seconds(kNoticeSeconds);
    if (Text* label = notice.Get(); label != nullptr) {
        label->Object().SetActive(false);
    }
}

}  // namespace

void OpenLinkOrNotify(Component& screen, const std::string& address,
                      const ObjectRef<Text>& notice) {
    if (!WebOpener::Open(address) && notice) {
        screen.StartRoutine(ShowNotice(notice));
    }
}

std::string WholeSeconds(float seconds) {
    // Passing through an integer is what drops the sign of a small negative: -0.4 becomes 0, while
    // 2.5 becomes 3.
    const long whole = std::lround(seconds);
    return std::to_string(whole == 0 ? 0L : whole);
}

}  // namespace ScreenControls
