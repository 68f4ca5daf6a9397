#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "gameplay/WeaponType.h"
#include "platform/resources/Fields.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/Component.h"
#include "services/VFXManager.h"

class AICharacter;
class AnimationController;
class LevelManager;
class StageParent;
class Weapon;

// Runs one level from set-up to result. A fixed object of the start scene. It builds the level
// (environment, sky, fog, water, weapon, every stage's enemies, the character's start), keeps the
// standing enemies per stage, decides after every felled enemy and every walk whether the
// character moves on, the level is won or the last stage's combo mode starts, and ends the level.
// Between levels it clears what it built.
class GameManager : public Component {
public:
    STAGESTRIKE_COMPONENT(GameManager)

    using WeaponType = ::WeaponType;

    // The standing enemies of one stage.
    struct StageData {
        std::vector<ObjectRef<AICharacter>> EnemyChars;
        void Fields(FieldVisitor& v);
    };

    struct WeaponClass {
        std::string ElementName;
        GameManager::WeaponType weaponType = GameManager::WeaponType::None;
        ObjectRef<Weapon> weapon;
        void Fields(FieldVisitor& v);
    };

    // How the current level ended, for the autoplay bot and the tests.
    enum class LevelResult { None, Won, Lost };

    static ObjectRef<GameManager> Instance;

    GameManager();
    ~GameManager() override;

    // The weapon catalogue as templates; each root's weapon component gives its type, resource
    // name and mounting position.
    std::vector<AssetRef<Template>> Weapons;
    ObjectRef<Weapon> CurrentWeeapon;  // the catalogue entry chosen for the current level
    ObjectRef<SceneObject> CurrentWeeaponObject;
    ObjectRef<SceneObject> CurrentLevelParentObject;
    ObjectRef<SceneObject> WaterPlane;  // the water surface; its material changes per level
    float MoveWaitValue = 0.0f;
    int32_t CurrentLevelMaxEnemyCount = 0;
    int32_t CurrentHitEnemyCount = 0;
    glm::vec3 Stage_Camera_Waypoint_Pos_Offset{0.0f, 10.0f, 0.0f};
    glm::vec3 Stage_Camera_Waypoint_Euler_Offset{26.795f, 0.0f, 0.0f};  // x: pitch, degrees
    bool OneTime = false;
    int32_t ShootableStageIndex = 0;  // the stage whose enemies walk and can be hit
    std::vector<StageData> stageDatas;
    StageData stageData;
    VFXManager::VFXID vFXID = VFXManager::VFXID::None;  // shown twice when a level is won
    ObjectRef<SceneObject> VfxCamPoint1;
    ObjectRef<SceneObject> VfxCamPoint2;
    // The win's slow motion: game time runs at this share for this many real seconds.
    float SlowMotionScale = 0.3f;
    float SlowMotionSeconds = 0.8f;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    // Builds the current level over several frames.
    TimedRoutine GameSetup();
    // Removes the current level; ends one frame after the removals.
    TimedRoutine EnriovnmentClear();
    void DefaultValues();
    // After every felled enemy and every walk: move on, win, or start combo mode.
    void CheckStageCompleted();
    void CheckFinish();
    void GameSuccessProcess();
    void GameFailProcess();
    TimedRoutine GetResourcesNameInstance(std::string resources, glm::vec3 SpawnPoint,
                                          glm::vec3 SpawnEuler);
    void OpenDoorAnimation(AnimationController* animator);

    // Holds an angle inside the arc from min to max across the 0/360 seam. Degrees; the result
    // lies in [0, 360). An angle equal to a bound is replaced by the bound.
    static float ClampAngle(float angle, float min, float max);
    // Per component, from start along the shorter arc towards finish by t (clamped to [0, 1]).
    // Degrees; the result is not wrapped into [0, 360).
    static glm::vec3 AngleLerp(glm::vec3 StartAngle, glm::vec3 FinishAngle, float t);

    // The live weapon: the weapon component of CurrentWeeaponObject; null while there is none.
    Weapon* LiveWeapon() const;
    // The stages of the current environment in play order; empty without one.
    std::vector<StageParent*> Stages() const;
    // Why a built environment cannot be played; empty when it can.
    static std::string UnplayableReason(SceneObject& environment, const LevelManager& levels);

    LevelResult Result() const { return result; }
    // Set up and not yet cleared.
    bool LevelReady() const { return levelReady; }

    void FrameTick() override;

protected:
    void OnCreated() override;

private:
    // Reads the catalogue entries from the Weapons templates, once.
    void ReadCatalogue();
    // The aim and the live weapon are always switched together.
    void SwitchControls(bool active);

    TimedRoutine SlowMotion();
    void EndSlowMotion();
    void RestoreTimeScale();

    std::vector<std::unique_ptr<Weapon>> catalogue;
    RoutineHandle slowMotion;
    bool slowMotionApplied = false;
    bool catalogueRead = false;
    LevelResult result = LevelResult::None;
    bool levelReady = false;
};
