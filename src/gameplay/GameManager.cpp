#include "gameplay/GameManager.h"

#include <algorithm>
#include <cmath>

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "external/GameAnalyticsManager.h"
#include "gameplay/AICharacter.h"
#include "gameplay/Character.h"
#include "gameplay/EnvrionmentController.h"
#include "gameplay/GameLayers.h"
#include "gameplay/PlayerAimController.h"
#include "gameplay/SetupCharacter.h"
#include "gameplay/StageParent.h"
#include "platform/animation/AnimationController.h"
#include "platform/base/Log.h"
#include "platform/outside/OutsideServices.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameTime.h"
#include "platform/scene/World.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "services/SoundManager.h"
#include "ui/UIManager.h"
#include "weapons/Weapon.h"

ObjectRef<GameManager> GameManager::Instance;

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::StageData::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, EnemyChars);
}

void GameManager::WeaponClass::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, ElementName);
    STAGESTRIKE_FIELD(v, weaponType);
    STAGESTRIKE_FIELD(v, weapon);
}

void GameManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, Weapons);
    STAGESTRIKE_FIELD(v, CurrentWeeapon);
    STAGESTRIKE_FIELD(v, CurrentWeeaponObject);
    STAGESTRIKE_FIELD(v, CurrentLevelParentObject);
    STAGESTRIKE_FIELD(v, WaterPlane);
    STAGESTRIKE_FIELD(v, MoveWaitValue);
    STAGESTRIKE_FIELD(v, CurrentLevelMaxEnemyCount);
    STAGESTRIKE_FIELD(v, CurrentHitEnemyCount);
    STAGESTRIKE_FIELD(v, Stage_Camera_Waypoint_Pos_Offset);
    STAGESTRIKE_FIELD(v, Stage_Camera_Waypoint_Euler_Offset);
    STAGESTRIKE_FIELD(v, OneTime);
    STAGESTRIKE_FIELD(v, ShootableStageIndex);
    STAGESTRIKE_FIELD(v, stageDatas);
    STAGESTRIKE_FIELD(v, stageData);
    STAGESTRIKE_FIELD(v, vFXID);
    STAGESTRIKE_FIELD(v, VfxCamPoint1);
    STAGESTRIKE_FIELD(v, VfxCamPoint2);
}

void GameManager::Operations(OperationList& ops) {
    ops.Add("DefaultValues", [this] { DefaultValues(); });
    ops.Add("CheckStageCompleted", [this] { CheckStageCompleted(); });
    ops.Add("CheckFinish", [this] { CheckFinish(); });
    ops.Add("GameSuccessProcess", [this] { GameSuccessProcess(); });
    ops.Add("GameFailProcess", [this] { GameFailProcess(); });
}

// The scene object sets the instance whatever was there: a reloaded scene brings its own.
void GameManager::OnCreated() {
    Instance = this;
    // Shots pass through trigger volumes and crate shells, and through each other: the pellets
    // of one shot leave their muzzles side by side.
    Physics::SetLayersCollide(GameLayers::Projectile, GameLayers::IgnoreRaycast, false);
    Physics::SetLayersCollide(GameLayers::Projectile, GameLayers::Projectile, false);
}

TimedRoutine GameManager::GameSetup() {
    EndSlowMotion();
    result = LevelResult::None;
    levelReady = false;
    LevelManager* levels = LevelManager::Instance.Get();
    if (levels == nullptr) {
        Log::Error("GameManager: no LevelManager; the level cannot be set up");
        co_return;
    }
    levels->StageIndex = 0;
    levels->GetLevelData();
    // A level that cannot be played (its environment does not build, or a stage has no enemy
    // to fell) would bring the player back to it on every launch; it is passed over instead.
    const size_t levelCount = levels->levelControl.levels.size();
    for (size_t tried = 1;; ++tried) {
        LevelManager::Level& candidate = levels->CurrentLevel;
        SceneObject* built = nullptr;
        if (Template* environment = candidate.LevelEnvrionmentPrefab.Get()) {
            built = environment->Instantiate(GetWorld());
        } else {
            Log::Error("GameManager: level '" + candidate.ElementName +
                       "' has no environment template at '" +
                       candidate.LevelEnvrionmentPrefab.path + "'");
        }
        // A level configured without any environment is left as it is (an error line above);
        // one whose environment is named but does not build is passed over.
        const bool named = candidate.LevelEnvrionmentPrefab.IsSet();
        const std::string problem = built != nullptr ? UnplayableReason(*built, *levels)
                                    : named          ? "its environment cannot be built"
                                                     : "";
        if (problem.empty()) {
            CurrentLevelParentObject = built;
            break;
        }
        if (built != nullptr) {
            GetWorld().DiscardNow(*built);
        }
        if (tried >= levelCount) {
            Log::Error("GameManager: level '" + candidate.ElementName + "' cannot be played (" +
                       problem + "), and no other level of the list can either");
            break;
        }
        Log::Error("GameManager: level '" + candidate.ElementName + "' cannot be played (" +
                   problem + "); moving on to the next level");
        levels->NextLevel();
    }
    // A copy: the set-up spans frames.
    LevelManager::Level level = levels->CurrentLevel;

    RenderSettings& look = GetWorld().Subsystem<RenderSettings>();
    look.fogColor = level.FogColor;
    if (level.SkyboxMaterial.Get() != nullptr) {
        look.skyMaterial = level.SkyboxMaterial.loaded;
    }
    if (SceneObject* water = WaterPlane.Get(); water != nullptr && level.Water.Get() != nullptr) {
        if (MeshRenderer* renderer = water->GetComponent<MeshRenderer>()) {
            renderer->SetMaterial(0, level.Water.loaded);
        }
    }

    if (GameAnalyticsManager* analytics = GameAnalyticsManager::Instance.Get();
        analytics != nullptr) {
        analytics->AnaliticPlayerProgression(ProgressionStatus::Start, levels->ActualIndex);
    }

    const PlayerAimController* aim = PlayerAimController::Instance.Get();
    const glm::vec3 mount =
        aim != nullptr && aim->FirePoint ? aim->FirePoint->Position() : glm::vec3(0.0f);
    ReadCatalogue();
    bool weaponFound = false;
    for (const std::unique_ptr<Weapon>& entry : catalogue) {
        if (entry->weaponType != level.CurrentLevelWeapon) {
            continue;
        }
        weaponFound = true;
        CurrentWeeapon = entry.get();
        co_await GetResourcesNameInstance(entry->ResourcesName, mount, glm::vec3(0.0f));
    }
    if (!weaponFound) {
        Log::Error("GameManager: the Weapons catalogue has no weapon of type " +
                   std::to_string(static_cast<int>(level.CurrentLevelWeapon)) + " for level '" +
                   level.ElementName + "'; the level runs without a weapon");
    }

    // Held as references: the spawns below take frames, and the environment could go meanwhile.
    std::vector<ObjectRef<StageParent>> stages;
    for (StageParent* stage : Stages()) {
        stages.emplace_back(stage);
        // The floors are tiled by their size once the environment stands.
        stage->AutoTileSize();
    }
    if (Character* character = Character::Instance.Get(); character != nullptr && !stages.empty()) {
        const std::vector<SceneObject*> start = stages.front()->Waypoints();
        if (!start.empty()) {
            character->Object().SetPosition(start.front()->Position());
        }
    }

    stageDatas.clear();
    for (const ObjectRef<StageParent>& stage : stages) {
        if (stage) {
            co_await stage->CurrentStageCharacterSpawn();
        }
        stageData = StageData{};
        stageDatas.push_back(stageData);
        if (stage) {
            for (const ObjectRef<AICharacter>& enemy : stage->EnemysCharacter) {
                stageDatas.back().EnemyChars.push_back(enemy);
            }
            CurrentLevelMaxEnemyCount += static_cast<int32_t>(stage->EnemysCharacter.size());
        }
        stageData = stageDatas.back();
    }
    co_await Wait::NextFrame();
    levelReady = true;
}

TimedRoutine GameManager::GetResourcesNameInstance(std::string resources, glm::vec3 SpawnPoint,
                                                   glm::vec3 SpawnEuler) {
    const AppValueController* values = AppValueController::Instance.Get();
    const std::string path =
        (values != nullptr ? values->ResourcesWeaponsFolderName : std::string("Weapons/")) +
        resources;
    auto request = ResourceLoader::LoadAsync<Template>(GetWorld(), path);
    // Polled a frame at a time: a condition capturing the request would copy a shared pointer
    // into the awaiter, which g++ 12 does not keep alive correctly in coroutines.
    while (!request->IsDone()) {
        co_await Wait::NextFrame();
    }
    if (!request->asset) {
        Log::Error(path + ": the weapon template did not load; the level runs without a weapon");
        co_return;
    }
    SceneObject* weaponObject =
        request->asset->Instantiate(GetWorld(), SpawnPoint, Euler::ToQuat(SpawnEuler));
    if (weaponObject == nullptr) {
        co_return;
    }
    PlayerAimController* aim = PlayerAimController::Instance.Get();
    if (aim != nullptr && aim->FirePoint) {
        weaponObject->SetParent(aim->FirePoint.Get(), true);
    }
    CurrentWeeaponObject = weaponObject;
    // Kept in its world placement the weapon would carry the pivot's orientation of this moment
    // (the stage camera's pitch) as a tilt, and fire far off the aim; it hangs straight under it.
    weaponObject->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (const Weapon* entry = CurrentWeeapon.Get()) {
        weaponObject->SetLocalPosition(entry->StartPos);
    }
    // The aim and the weapon are switched together; a player who started before the weapon
    // existed gets a weapon that fires.
    if (Weapon* weapon = weaponObject->GetComponent<Weapon>();
        weapon != nullptr && aim != nullptr) {
        weapon->Active = aim->Active;
    }
}

TimedRoutine GameManager::EnriovnmentClear() {
    if (VFXManager* effects = VFXManager::Instance.Get()) {
        co_await effects->SetClearVFX();
    }
    DefaultValues();
    levelReady = false;
    result = LevelResult::None;
    const std::vector<AICharacter*> enemies = GetWorld().FindComponents<AICharacter>(true);
    if (SceneObject* weapon = CurrentWeeaponObject.Get()) {
        GetWorld().Destroy(weapon);
    }
    CurrentWeeaponObject.Reset();
    CurrentWeeapon.Reset();
    PlayerAimController* aim = PlayerAimController::Instance.Get();
    if (aim != nullptr && aim->FirePoint) {
        aim->FirePoint->SetLocalEulerAngles(glm::vec3(0.0f));
    }
    Character* character = Character::Instance.Get();
    if (character != nullptr) {
        for (const ObjectRef<SceneObject>& garbage : character->GarbageObjects) {
            if (garbage) {
                GetWorld().Destroy(garbage.Get());
            }
        }
    }
    if (SceneObject* environment = CurrentLevelParentObject.Get()) {
        GetWorld().Destroy(environment);
    }
    CurrentLevelParentObject.Reset();
    for (AICharacter* enemy : enemies) {
        GetWorld().Destroy(&enemy->Object());
    }
    if (character != nullptr) {
        character->GarbageObjects.clear();
        // A walk between stages ends with its level: left running, it would find its waypoints
        // gone with the environment, take that for an arrival and ask for the cleared stage's
        // result, winning a level that is no longer there.
        character->PathPoints.clear();
        character->IsMoveable = false;
    }
    co_await Wait::NextFrame();
}

void GameManager::DefaultValues() {
    OneTime = false;
    if (PlayerAimController* aim = PlayerAimController::Instance.Get()) {
        aim->PlayerForward = glm::vec3(0.0f);
    }
    if (LevelManager* levels = LevelManager::Instance.Get()) {
        levels->StageIndex = 0;
    }
    ShootableStageIndex = 0;
    CurrentLevelMaxEnemyCount = 0;
    CurrentHitEnemyCount = 0;
}

void GameManager::CheckStageCompleted() {
    LevelManager* levels = LevelManager::Instance.Get();
    Character* character = Character::Instance.Get();
    if (levels == nullptr) {
        return;
    }
    const int stageCount = static_cast<int>(Stages().size());
    const int stage = levels->StageIndex;
    const int active = ShootableStageIndex;
    // Until the set-up has listed the stage there is nothing to decide.
    if (stage < 0 || stage >= static_cast<int>(stageDatas.size())) {
        return;
    }
    const size_t standing = stageDatas[static_cast<size_t>(stage)].EnemyChars.size();
    if (stageCount >= stage + 2 && character != nullptr && !character->IsMove && standing == 0) {
        character->MovePath();
        return;
    }
    if (active + 1 >= stageCount && standing == 0) {
        GameSuccessProcess();
        return;
    }
    Weapon* weapon = LiveWeapon();
    if (active + 1 >= stageCount && weapon != nullptr && !weapon->IsCombo) {
        weapon->IsCombo = true;
        const Weapon* entry = CurrentWeeapon.Get();
        const WeaponType type = entry != nullptr ? entry->weaponType : weapon->weaponType;
        if (type != WeaponType::Toster) {
            weapon->FireAnimationSpeed *= 2.0f;
        }
    }
}

void GameManager::CheckFinish() {
    LevelManager* levels = LevelManager::Instance.Get();
    if (levels == nullptr) {
        return;
    }
    const std::vector<StageParent*> stages = Stages();
    const int stage = levels->StageIndex;
    if (stage + 1 < static_cast<int>(stages.size()) || stage < 0 ||
        stage >= static_cast<int>(stages.size())) {
        return;
    }
    StageParent* current = stages[static_cast<size_t>(stage)];
    if (!current->IsFinal) {
        GameSuccessProcess();
        return;
    }
    current->IsFinal = false;
    if (Character* character = Character::Instance.Get()) {
        character->MovePath();
    }
}

void GameManager::SwitchControls(bool active) {
    if (PlayerAimController* aim = PlayerAimController::Instance.Get()) {
        aim->Active = active;
    }
    if (Weapon* weapon = LiveWeapon()) {
        weapon->Active = active;
    }
}

void GameManager::GameSuccessProcess() {
    // A level ends once: a projectile still in flight after a loss, or a second report of the
    // same win, must not advance the stored level.
    if (result != LevelResult::None) {
        Log::Info("GameManager: the level has already ended; a later win is ignored");
        return;
    }
    result = LevelResult::Won;
    SoundManager::Play(SoundManager::SoundID::LevelWon);
    slowMotion = StartRoutine(SlowMotion());
    if (VFXManager* effects = VFXManager::Instance.Get()) {
        for (const ObjectRef<SceneObject>& point : {VfxCamPoint1, VfxCamPoint2}) {
            if (point) {
                effects->SetVFX(vFXID, point->Position(), point->EulerAngles(), nullptr);
            }
        }
    }
    SwitchControls(false);
    LevelManager* levels = LevelManager::Instance.Get();
    if (levels != nullptr) {
        GetWorld().Subsystem<OutsideServices>().Analytics().ProgressionEvent(
            ProgressionStatus::Complete, std::to_string(levels->ActualIndex));
        // The advance and the coins it owes are one commit; the success screen pays them.
        StoredSettings::Transaction levelEnd(SettingsStore::Of(GetWorld()));
        if (AppValueController* values = AppValueController::Instance.Get()) {
            values->RecordPendingWinCoin();
        }
        levels->NextLevel();
    }
    if (UIManager* screens = UIManager::Instance.Get()) {
        screens->UICreatePrefabs(static_cast<int>(UIManager::UIPrefabNames::UILevelSuccess));
    }
}

void GameManager::GameFailProcess() {
    if (result == LevelResult::Won) {
        return;
    }
    if (result == LevelResult::None) {
        SoundManager::Play(SoundManager::SoundID::LevelLost);
    }
    result = LevelResult::Lost;
    SwitchControls(false);
    if (LevelManager* levels = LevelManager::Instance.Get()) {
        GetWorld().Subsystem<OutsideServices>().Analytics().ProgressionEvent(
            ProgressionStatus::Fail, std::to_string(levels->ActualIndex));
    }
    if (UIManager* screens = UIManager::Instance.Get()) {
        screens->UICreatePrefabs(static_cast<int>(UIManager::UIPrefabNames::UILevelFail));
    }
}

void GameManager::FrameTick() {
    // A stage the character stands at with nobody left standing (none were placed, or an
    // explosion felled them before the character came) would wait for ever for a felled enemy
    // to ask what comes next; ask now instead. A last stage so found is won.
    const PlayerAimController* aim = PlayerAimController::Instance.Get();
    const Character* character = Character::Instance.Get();
    const LevelManager* levels = LevelManager::Instance.Get();
    if (result != LevelResult::None || aim == nullptr || !aim->Active || character == nullptr ||
        character->IsMoveable || levels == nullptr) {
        return;
    }
    // Only a level whose stages are all listed (not one half set up, or cleared).
    if (CurrentLevelParentObject.IsEmpty() || stageDatas.size() != Stages().size()) {
        return;
    }
    const int stage = levels->StageIndex;
    if (stage != ShootableStageIndex || stage < 0 || stage >= static_cast<int>(stageDatas.size()) ||
        !stageDatas[static_cast<size_t>(stage)].EnemyChars.empty()) {
        return;
    }
    CheckStageCompleted();
}

void GameManager::OpenDoorAnimation(AnimationController* animator) {
    if (animator != nullptr) {
        animator->SetTrigger("Gate");
        SoundManager::PlayAt(SoundManager::SoundID::GateOpen, animator->Object().Position());
    }
}

TimedRoutine GameManager::SlowMotion() {
    // The last enemy's fall, drawn out for a moment. Real seconds, or the wait would stretch too.
    slowMotionApplied = true;
    Time::SetTimeScale(SlowMotionScale);
    co_await Wait::RealSeconds(SlowMotionSeconds);
    RestoreTimeScale();
}

void GameManager::RestoreTimeScale() {
    // Someone else may have frozen the game meanwhile; leave their scale alone.
    if (slowMotionApplied && Time::TimeScale() == SlowMotionScale) {
        Time::SetTimeScale(1.0f);
    }
    slowMotionApplied = false;
}

void GameManager::EndSlowMotion() {
    slowMotion.Stop();
    slowMotion = {};
    RestoreTimeScale();
}

Weapon* GameManager::LiveWeapon() const {
    SceneObject* weapon = CurrentWeeaponObject.Get();
    return weapon != nullptr ? weapon->GetComponent<Weapon>() : nullptr;
}

std::string GameManager::UnplayableReason(SceneObject& environment, const LevelManager& levels) {
    // An environment without stages is left to its maker (screens are tested on such stand-ins);
    // a stage may stand empty, but stages without a single enemy of a known kind can never be won.
    const auto* controller = environment.GetComponent<EnvrionmentController>();
    if (controller == nullptr || controller->stageParents.empty()) {
        return {};
    }
    for (const ObjectRef<StageParent>& stage : controller->stageParents) {
        SceneObject* placeholders = stage ? stage->EnemysParent.Get() : nullptr;
        if (placeholders == nullptr) {
            continue;
        }
        for (SceneObject* placeholder : placeholders->Children()) {
            const SetupCharacter* setup = placeholder->GetComponent<SetupCharacter>();
            const int kind = setup != nullptr ? static_cast<int>(setup->enemyCharacterID) : -1;
            if (kind >= 0 && static_cast<size_t>(kind) < levels.EnemyCharacter.size()) {
                return {};
            }
        }
    }
    return "none of its stages has an enemy of a kind the enemy list holds";
}

std::vector<StageParent*> GameManager::Stages() const {
    std::vector<StageParent*> stages;
    SceneObject* environment = CurrentLevelParentObject.Get();
    if (environment == nullptr) {
        return stages;
    }
    if (const auto* controller = environment->GetComponent<EnvrionmentController>()) {
        for (const ObjectRef<StageParent>& stage : controller->stageParents) {
            if (StageParent* live = stage.Get()) {
                stages.push_back(live);
            }
        }
    }
    return stages;
}

void GameManager::ReadCatalogue() {
    if (catalogueRead) {
        return;
    }
    catalogueRead = true;
    for (AssetRef<Template>& entry : Weapons) {
        if (Template* weaponTemplate = entry.Get()) {
            if (std::unique_ptr<Weapon> weapon = Weapon::Describe(*weaponTemplate)) {
                catalogue.push_back(std::move(weapon));
            }
        } else {
            Log::Error("GameManager: weapon template '" + entry.path +
                       "' of the Weapons catalogue did not load");
        }
    }
}

namespace {

// Into [0, 360]: the floor form keeps negative angles on the right side of the seam.
float Reduce(float degrees) {
    return std::clamp(degrees - std::floor(degrees / 360.0f) * 360.0f, 0.0f, 360.0f);
}

bool High(float reduced) {
    return reduced > 180.0f;
}

float Fold(float reduced) {
    return High(reduced) ? reduced - 180.0f : reduced;
}

}  // namespace

float GameManager::ClampAngle(float angle, float min, float max) {
    angle = Reduce(angle);
    min = Reduce(min);
    max = Reduce(max);
    // Each bound is tested on the half-circle it shares with the angle; comparisons are strict,
    // so an angle on a bound takes the bound's own value.
    const bool aboveMin =
        High(min) == High(angle) ? Fold(angle) > Fold(min) : Fold(angle) < Fold(min);
    if (!aboveMin) {
        angle = min;
    }
    const bool belowMax =
        High(angle) == High(max) ? Fold(angle) < Fold(max) : Fold(angle) > Fold(max);
    if (!belowMax) {
        angle = max;
    }
    return angle;
}

glm::vec3 GameManager::AngleLerp(glm::vec3 StartAngle, glm::vec3 FinishAngle, float t) {
    const float factor = std::clamp(t, 0.0f, 1.0f);
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        float difference = Reduce(FinishAngle[i] - StartAngle[i]);
        if (difference > 180.0f) {
            difference -= 360.0f;
        }
        result[i] = StartAngle[i] + difference * factor;
    }
    return result;
}
