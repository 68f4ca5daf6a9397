#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"

class Button;
class Image;
class Text;

// The HUD while a level is played: level number, coins, magazine size and shots left, the level
// progress bar that fills as enemies fall, the crosshair and a settings button. It registers
// itself with the current weapon when it first runs, so the ammunition labels follow the weapon.
class UIGameplay : public Component {
public:
    STAGESTRIKE_COMPONENT(UIGameplay)

    ObjectRef<Button> SettingButton;
    ObjectRef<Text> LevelText;
    ObjectRef<Text> CoinText;
    ObjectRef<Text> MaxBulletText;
    ObjectRef<Text> CurrentBulletText;
    ObjectRef<Image> OutterLevelProgresImage;  // fill 0 to 1
    ObjectRef<SceneObject> CoinTransform;
    float Duration = 0.35f;  // seconds of one progress-bar step
    ObjectRef<Image> Croshair;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void UIUpdate();
    void ShowUpdateAmmoInfoText();
    // Moves the bar towards the share of enemies felled; each call starts a tween of its own.
    void UpdateLevelProgres(int32_t currentEnemyCount, int32_t maxEnemyCount);
    void OpenUIPopUpSettings();
    void ShootDisable();
    // Puts the crosshair's centre on a screen point (logical pixels from the bottom left).
    void PlaceCroshair(glm::vec2 screenPoint);

protected:
    void OnEnabled() override;
    void OnFirstRun() override;
};
