/*
 * Turns a stage's placeholders into live enemies over several frames. CurrentStageCharacterSpawn
 * gathers the placeholders into Enemys, then awaits GetResourcesNameInstance for one after
 * another, passing the index that leads back to the placeholder. Each enemy that loads correctly
 * is added to EnemysCharacter and told its stage number. The waypoint list and the floor tiling
 * are independent of spawning.
 */
#include "gameplay/StageParent.h"

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "gameplay/AICharacter.h"
#include "gameplay/EnvrionmentController.h"
#include "gameplay/GameManager.h"
#include "gameplay/SetupCharacter.h"
#include "platform/animation/AnimationController.h"
#include "platform/base/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Template.h"
#include "platform/scene/World.h"

void StageParent::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, ParentCameraWaypoint);
    STAGESTRIKE_FIELD(v, CameraLookAtPoint);
    STAGESTRIKE_FIELD(v, EnemysParent);
    STAGESTRIKE_FIELD(v, Enemys);
    STAGESTRIKE_FIELD(v, EnemysCharacter);
    STAGESTRIKE_FIELD(v, LovesPoseShowroomPointsParent);
    STAGESTRIKE_FIELD(v, ParadiseGateObject);
    STAGESTRIKE_FIELD(v, IsFinal);
    STAGESTRIKE_FIELD(v, FloorMaterial);
    STAGESTRIKE_FIELD(v, Floor);
    STAGESTRIKE_FIELD(v, MaterialIndex);
    STAGESTRIKE_FIELD(v, material);
}

void StageParent::Operations(OperationList& ops) {
    ops.Add("AutoTileSize", [this] { AutoTileSize(); });
}

// Keeps the child order of the parent object; without a parent the list is empty.
std::vector<SceneObject*> StageParent::Waypoints() const {
    if (SceneObject* parent = ParentCameraWaypoint.Get(); parent != nullptr) {
        return parent->Children();
    }
    return {};
}

TimedRoutine StageParent::CurrentStageCharacterSpawn() {
    if (SceneObject* parent = EnemysParent.Get(); parent != nullptr) {
        // Walks a copy, so switching placeholders off cannot disturb the loop. Each is hidden
        // before its component is checked, so one without a SetupCharacter disappears too.
        for (SceneObject* placeholder : std::vector<SceneObject*>(parent->Children())) {
            placeholder->SetActive(false);
            if (SetupCharacter* setup = placeholder->GetComponent<SetupCharacter>()) {
                // Appends to whatever Enemys already holds, and the next loop spawns the whole
                // list, so running this routine twice would spawn the same placeholders again.
                Enemys.push_back(setup);
            } else {
                Log::Error(Object().Name() + ": enemy placeholder '" + placeholder->Name() +
                           "' has no SetupCharacter; add one or move it out of EnemysParent");
            }
        }
    }
    // The placeholder and the LevelManager are fetched anew on each pass because the co_await
    // below lets frames go by, during which either may vanish.
    for (size_t i = 0; i < Enemys.size(); ++i) {
        SetupCharacter* placeholder = Enemys[i].Get();
        LevelManager* levels = LevelManager::Instance.Get();
        if (placeholder == nullptr || levels == nullptr) {
            continue;
        }
        // A negative enum value becomes a huge unsigned number, so the single upper bound check
        // rejects it as well.
        const auto kind = static_cast<size_t>(placeholder->enemyCharacterID);
        if (kind >= levels->EnemyCharacter.size()) {
            Log::Error(Object().Name() + ": placeholder '" + placeholder->Object().Name() +
                       "' names enemy kind " + std::to_string(kind) +
                       ", which the LevelManager's EnemyCharacter list does not hold");
            continue;
        }
        // Waiting here loads one enemy at a time and keeps EnemysCharacter in placeholder order.
        co_await GetResourcesNameInstance(levels->EnemyCharacter[kind].ResourcesName,
                                          placeholder->Object().Position(),
                                          placeholder->Object().EulerAngles(), static_cast<int>(i));
    }
    // Makes the routine take at least one frame, even for a stage with no enemies.
    co_await Wait::NextFrame();
}

// Arguments are taken by value because the body resumes after suspensions, when something passed
// by reference might be gone. Every early exit skips just this enemy; the caller goes on to the
// next.
TimedRoutine StageParent::GetResourcesNameInstance(std::string resources, glm::vec3 SpawnPoint,
                                                   glm::vec3 SpawnEuler, int index) {
    const AppValueController* values = AppValueController::Instance.Get();
    // The name is joined on without a separator, so the folder has to end in a slash.
    const std::string folder =
        values != nullptr ? values->ResourcesEnemyCharacterFolderName : "Characters/Enemy/";
    auto request = ResourceLoader::LoadAsync<Template>(GetWorld(), folder + resources);
    // Polled a frame at a time: a condition capturing the request would copy a shared pointer
    // into the awaiter, which g++ 12 does not keep alive correctly in coroutines.
    while (!request->IsDone()) {
        co_await Wait::NextFrame();
    }
    if (!request->asset) {
        co_return;
    }
    SceneObject* enemy =
        request->asset->Instantiate(GetWorld(), SpawnPoint, Euler::ToQuat(SpawnEuler));
    if (enemy == nullptr) {
        co_return;
    }
    AICharacter* character = enemy->GetComponent<AICharacter>();
    if (character == nullptr) {
        Log::Error(folder + resources + ": the enemy template's root has no AICharacter");
        co_return;
    }
    // The placeholder's animation names the bool the enemy starts in ("Idle").
    const auto names = EnumNames<LevelManager::AICharacterAnimationID>::Get();
    // Looked up after the load, as the placeholder may have gone meanwhile; the enemy then still
    // spawns, but no starting bool is set.
    const SetupCharacter* placeholder = index >= 0 && index < static_cast<int>(Enemys.size())
                                            ? Enemys[static_cast<size_t>(index)].Get()
                                            : nullptr;
    AnimationController* animator = enemy->GetComponent<AnimationController>();
    if (animator != nullptr && placeholder != nullptr) {
        const auto animation = static_cast<size_t>(placeholder->characterAnimationID);
        // The enum value serves as the index into the names, so a value beyond the list sets
        // nothing.
        if (animation < names.size()) {
            animator->SetBool(names[animation], true);
        }
    }
    // Reached only by complete enemies, so indices here may differ from those in Enemys: if the
    // second of three fails, entry 1 is the third placeholder's enemy.
    EnemysCharacter.push_back(character);
    if (GameManager* game = GameManager::Instance.Get()) {
        if (SceneObject* environment = game->CurrentLevelParentObject.Get()) {
            if (auto* controller = environment->GetComponent<EnvrionmentController>()) {
                // A negative index means the environment does not list this stage, and the
                // character keeps the stage number it had.
                if (const int stage = controller->IndexOf(this); stage >= 0) {
                    character->WhichStageIndexChar = stage;
                }
            }
        }
    }
}

void StageParent::AutoTileSize() {
    SceneObject* floor = Floor.Get();
    if (floor == nullptr || !FloorMaterial.IsSet()) {
        return;
    }
    MeshRenderer* renderer = floor->GetComponent<MeshRenderer>();
    if (renderer == nullptr || MaterialIndex < 0 || MaterialIndex >= renderer->MaterialCount()) {
        Log::Error(Object().Name() + ": the floor has no material " +
                   std::to_string(MaterialIndex) + " to tile");
        return;
    }
    const glm::vec3 scale = floor->LossyScale();
    if (Material* own = renderer->MaterialInstance(MaterialIndex)) {
        // Tiling follows the floor's x and z scale, so a floor twice as wide repeats its texture
        // twice as often at the same density. The value is assigned, not multiplied, so repeated
        // calls give the same result.
        own->tiling = glm::vec2(scale.x * kTilesPerUnitOfScale, scale.z * kTilesPerUnitOfScale);
    }
}
