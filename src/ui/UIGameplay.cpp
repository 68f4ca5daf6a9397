/*
 * Copies game state into the HUD's labels and bar when asked: UIUpdate for level and coins,
 * ShowUpdateAmmoInfoText for shots, UpdateLevelProgres for the bar. There is no per-frame update
 * here, so a value that changes stays stale on screen until the matching method is called.
 * References and managers are tested before use, and a missing one leaves its part of the HUD as
 * it was. PlaceCroshair stands apart and converts a screen point into the crosshair's own
 * position.
 */
#include "ui/UIGameplay.h"

#include <string>

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "platform/resources/Fields.h"
#include "platform/scene/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenControls.h"
#include "ui/UIManager.h"
#include "weapons/Weapon.h"

void UIGameplay::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, SettingButton);
    STAGESTRIKE_FIELD(v, LevelText);
    STAGESTRIKE_FIELD(v, CoinText);
    STAGESTRIKE_FIELD(v, MaxBulletText);
    STAGESTRIKE_FIELD(v, CurrentBulletText);
    STAGESTRIKE_FIELD(v, OutterLevelProgresImage);
    STAGESTRIKE_FIELD(v, CoinTransform);
    STAGESTRIKE_FIELD(v, Duration);
    STAGESTRIKE_FIELD(v, Croshair);
}

// The lambdas capture this, so the list must not be used after the component is gone.
void UIGameplay::Operations(OperationList& ops) {
    ops.Add("UIUpdate", [this] { UIUpdate(); });
    ops.Add("ShowUpdateAmmoInfoText", [this] { ShowUpdateAmmoInfoText(); });
    ops.Add("OpenUIPopUpSettings", [this] { OpenUIPopUpSettings(); });
    ops.Add("ShootDisable", [this] { ShootDisable(); });
}

void UIGameplay::OnEnabled() {
    UIUpdate();
}

void UIGameplay::OnFirstRun() {
    Weapon* weapon = ScreenControls::CurrentWeapon();
    if (weapon != nullptr) {
        weapon->uIGameplay = this;
    }
    // UpdateLevelProgres animates from the fill the bar has at that moment, so the bar has to be
    // emptied here for the first step to start at zero.
    if (Image* bar = OutterLevelProgresImage.Get(); bar != nullptr) {
        bar->SetFillAmount(0.0f);
    }
    // The magazine size is written here and not by the update methods, so a capacity that changes
    // later needs its own write to this label.
    if (weapon != nullptr) {
        ScreenControls::SetLabel(MaxBulletText, std::to_string(weapon->MagazineCapacity));
    }
    ShowUpdateAmmoInfoText();
}

void UIGameplay::UIUpdate() {
    if (LevelManager* levels = LevelManager::Instance.Get(); levels != nullptr) {
        // ActualIndex counts from zero: index 0 is shown as level 1.
        ScreenControls::SetLabel(LevelText, std::to_string(levels->ActualIndex + 1));
    }
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        ScreenControls::SetLabel(CoinText, std::to_string(values->MONEY));
    }
}

void UIGameplay::ShowUpdateAmmoInfoText() {
    if (Weapon* weapon = ScreenControls::CurrentWeapon(); weapon != nullptr) {
        ScreenControls::SetLabel(CurrentBulletText, std::to_string(weapon->BulletCount));
    }
}

void UIGameplay::UpdateLevelProgres(int32_t currentEnemyCount, int32_t maxEnemyCount) {
    Image* bar = OutterLevelProgresImage.Get();
    if (bar == nullptr || maxEnemyCount <= 0) {
        return;  // a level without enemies has no progress to show
    }
    // Both counts are cast first because an integer division would give 0 until the last enemy: 3
    // of 12 must give 0.25. The share is not clamped, so counts from 0 to maxEnemyCount keep the
    // fill in range.
    const float share = static_cast<float>(currentEnemyCount) / static_cast<float>(maxEnemyCount);
    // The tween calls these lambdas in later frames, when the image may be gone. They hold a
    // reference that can be tested, not the raw pointer.
    ObjectRef<Image> target = bar;
    Tween::Float(
        bar, [target] { return target ? target->FillAmount() : 0.0f; },
        [target](float value) {
            if (target) {
                target->SetFillAmount(value);
            }
        },
        share, Duration);
}

void UIGameplay::OpenUIPopUpSettings() {
    if (Button* button = SettingButton.Get(); button != nullptr) {
        button->SetInteractable(false);
    }
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        screens->UIPopupCreatePrefabs(static_cast<int>(UIManager::UIPrefabNames::UIPopupSettings));
    }
}

void UIGameplay::ShootDisable() {
    ScreenControls::SetPlayerControl(false);
}

void UIGameplay::PlaceCroshair(glm::vec2 screenPoint) {
    Image* crosshair = Croshair.Get();
    if (crosshair == nullptr || crosshair->Object().Parent() == nullptr) {
        return;
    }
    SceneObject& object = crosshair->Object();
    UiRect parentRect;
    glm::vec2 local;
    // The order matters: Compute fills parentRect, which FromScreen then reads. If either fails,
    // the crosshair keeps its last position.
    if (!UiLayout::Compute(*object.Parent(), parentRect) ||
        !parentRect.FromScreen(screenPoint, local)) {
        return;
    }
    // The crosshair is pinned to one point of its parent (equal anchors); its anchored position
    // is the offset from that point.
    glm::vec2 anchor{0.5f};
    if (const RectTransform* rect = object.GetComponent<RectTransform>(); rect != nullptr) {
        anchor = rect->anchorMin;
    }
    // With a parent from (-200, -400) of size (400, 800), an anchor of 0.5 lies at (0, 0), so
    // local (50, -100) is stored unchanged. An anchor of 0 lies at (-200, -400), and the same
    // point is stored as (250, 300).
    const glm::vec2 anchorPoint = parentRect.min + parentRect.size * anchor;
    const glm::vec3 position = object.LocalPosition();
    object.SetLocalPosition({local.x - anchorPoint.x, local.y - anchorPoint.y, position.z});
}
