/*
 * Turns the current state of the level into debug lines, read afresh from the game's singletons on
 * each call to Draw, with nothing kept between calls. The stage and reach lines go through
 * GameManager's stages and are left out while there is no GameManager. The walk and the aim find
 * their own singletons, so they are drawn without one.
 */
#include "gameplay/GameplayDebugDraw.h"

#include "gameplay/AICharacter.h"
#include "gameplay/Character.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerAimController.h"
#include "gameplay/StageParent.h"
#include "platform/render/DebugLines.h"

namespace {

const glm::vec3 kWaypoint{0.7f, 0.6f, 0.1f};
const glm::vec3 kActiveWaypoint{1.0f, 0.95f, 0.2f};
const glm::vec3 kStandToEnemy{1.0f, 0.55f, 0.1f};
const glm::vec3 kWalk{0.2f, 0.9f, 1.0f};
const glm::vec3 kAim{1.0f, 0.15f, 0.15f};
const glm::vec3 kReach{1.0f, 0.3f, 0.9f};
constexpr float kCrossSize = 0.4f;  // world units

void DrawStages(DebugLines& lines, const GameManager& game) {
    const std::vector<StageParent*> stages = game.Stages();
    for (size_t index = 0; index < stages.size(); ++index) {
        const std::vector<SceneObject*> waypoints = stages[index]->Waypoints();
        // ShootableStageIndex may lie outside the stage list; then no index matches and the stages
        // share the plain colour.
        const glm::vec3 colour =
            static_cast<int>(index) == game.ShootableStageIndex ? kActiveWaypoint : kWaypoint;
        for (size_t i = 0; i < waypoints.size(); ++i) {
            lines.DrawCross(waypoints[i]->Position(), kCrossSize, colour);
            if (i > 0) {
                lines.DrawLine(waypoints[i - 1]->Position(), waypoints[i]->Position(), colour);
            }
        }
        if (waypoints.empty()) {
            continue;
        }
        // The character stands at a stage's first waypoint; the others lead on to the next stage.
        const glm::vec3 stand = waypoints.front()->Position();
        for (const ObjectRef<AICharacter>& enemy : stages[index]->EnemysCharacter) {
            if (enemy) {
                lines.DrawLine(stand, enemy->Object().Position(), kStandToEnemy);
            }
        }
    }
}

// Chains from the character through the path points in order. An empty reference is skipped
// without breaking the chain: with the second of three points gone, the line runs from the first
// straight to the third.
void DrawWalk(DebugLines& lines) {
    const Character* character = Character::Instance.Get();
    if (character == nullptr) {
        return;
    }
    glm::vec3 from = character->Object().Position();
    for (const ObjectRef<SceneObject>& point : character->PathPoints) {
        if (point) {
            lines.DrawLine(from, point->Position(), kWalk);
            from = point->Position();
        }
    }
}

// A zero direction gives the ray no length to draw, so it counts as no aim.
void DrawAim(DebugLines& lines) {
    const PlayerAimController* aim = PlayerAimController::Instance.Get();
    if (aim == nullptr || aim->RayMouse.direction == glm::vec3(0.0f)) {
        return;
    }
    lines.DrawLine(aim->RayMouse.origin, aim->RayMouse.GetPoint(aim->RayMaxLength), kAim);
}

// Covers the enemies of each stage, the ones still ahead as well as the active one.
void DrawReach(DebugLines& lines, const GameManager& game) {
    for (const StageParent* stage : game.Stages()) {
        for (const ObjectRef<AICharacter>& enemy : stage->EnemysCharacter) {
            if (enemy) {
                lines.DrawCircle(enemy->Object().Position(), enemy->NearByDistance, kReach);
            }
        }
    }
}

}  // namespace

namespace GameplayDebugDraw {

void Draw(DebugLines& lines) {
    const GameManager* game = GameManager::Instance.Get();
    if (game != nullptr) {
        DrawStages(lines, *game);
        DrawReach(lines, *game);
    }
    DrawWalk(lines);
    DrawAim(lines);
}

}  // namespace GameplayDebugDraw
