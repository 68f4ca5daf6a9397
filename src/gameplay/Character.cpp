#include "gameplay/Character.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/LevelManager.h"
#include "gameplay/DampedStep.h"
#include "gameplay/GameManager.h"
#include "gameplay/StageParent.h"
#include "platform/animation/AnimationController.h"
#include "platform/render/Camera.h"
#include "platform/resources/Fields.h"
#include "platform/scene/GameTime.h"

ObjectRef<Character> Character::Instance;

namespace {

// Turns from one rotation towards another by at most maxDegrees along the shortest arc.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float cosine = std::min(std::abs(glm::dot(from, to)), 1.0f);
    const float angle = glm::degrees(2.0f * std::acos(cosine));
    if (angle <= maxDegrees || angle < 1e-4f) {
        return to;
    }
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

void Character::OnCreated() {
    if (!Instance) {
        Instance = this;
    }
}

void Character::OnFirstRun() {
    if (!MainCamera) {
        MainCamera = Camera::Main();
    }
}

void Character::Fields(FieldVisitor& v) {
    Field(v, "MoveSpeed", MoveSpeed);
    Field(v, "MoveMaxSpeed", MoveMaxSpeed);
    Field(v, "MainCamera", MainCamera);
    Field(v, "CameraOffset", CameraOffset);
    Field(v, "CameraFOV", CameraFOV);
    Field(v, "IsMove", IsMove);
    Field(v, "IsMoveable", IsMoveable);
    Field(v, "WindPrefab", WindPrefab);
    Field(v, "GarbageObjects", GarbageObjects);
    Field(v, "PathPoints", PathPoints);
    Field(v, "velocity", velocity);
    Field(v, "TargetDistance", TargetDistance);
    Field(v, "CameraRotateSpeed", CameraRotateSpeed);
}

void Character::Operations(OperationList& ops) {
    ops.Add("MovePath", [this] { MovePath(); });
}

void Character::MovePath() {
    GameManager* game = GameManager::Instance.Get();
    LevelManager* levels = LevelManager::Instance.Get();
    if (!PathPoints.empty() || game == nullptr || levels == nullptr) {
        return;
    }
    const std::vector<StageParent*> stages = game->Stages();
    const int count = static_cast<int>(stages.size());
    const int stage = levels->StageIndex;
    if (stage < 0 || stage >= count) {
        return;
    }
    if (SceneObject* wind = WindPrefab.Get()) {
        wind->SetActive(true);
    }
    for (SceneObject* waypoint : stages[static_cast<size_t>(stage)]->Waypoints()) {
        PathPoints.push_back(waypoint);
    }
    if (stage < count - 1) {
        const std::vector<SceneObject*> next = stages[static_cast<size_t>(stage) + 1]->Waypoints();
        if (!next.empty()) {
            PathPoints.push_back(next.front());
        }
    }
    levels->LastStageIndex = stage;
    if (stage + 1 < count) {
        levels->StageIndex = stage + 1;
    }
    if (count == levels->StageIndex + 1) {
        if (SceneObject* gate =
                stages[static_cast<size_t>(levels->StageIndex)]->ParadiseGateObject.Get()) {
            game->OpenDoorAnimation(gate->GetComponent<AnimationController>());
        }
    }
    IsMoveable = true;
}

void Character::LateFrameTick() {
    GameManager* game = GameManager::Instance.Get();
    LevelManager* levels = LevelManager::Instance.Get();
    SceneObject& self = Object();
    const float dt = Time::DeltaTime();

    if (IsMoveable && game != nullptr && levels != nullptr) {
        // Waypoints removed with their environment are skipped.
        PathPoints.erase(std::remove_if(PathPoints.begin(), PathPoints.end(),
                                        [](const ObjectRef<SceneObject>& point) { return !point; }),
                         PathPoints.end());
        if (PathPoints.empty()) {
            if (SceneObject* wind = WindPrefab.Get()) {
                wind->SetActive(false);
            }
            PathPoints.clear();
            IsMoveable = false;
            // The check sees the stage that was cleared as the active one; only then does the
            // destination become active.
            game->CheckStageCompleted();
            game->ShootableStageIndex = levels->StageIndex;
        } else {
            if (PathPoints.size() == 1) {
                levels->LastStageIndex = levels->StageIndex;
            }
            const glm::vec3 waypoint = PathPoints.front()->Position();
            if (glm::distance(self.Position(), waypoint) < TargetDistance) {
                PathPoints.erase(PathPoints.begin());
            } else {
                self.SetPosition(DampedStep(self.Position(), waypoint, velocity, 0.01f,
                                            MoveMaxSpeed, dt * MoveSpeed));
            }
        }
    }

    // The pitch stays within a tenth of a degree of the stage camera's pitch.
    const float pitch = game != nullptr ? game->Stage_Camera_Waypoint_Euler_Offset.x : 26.795f;
    const glm::vec3 euler = self.EulerAngles();
    self.SetEulerAngles({GameManager::ClampAngle(euler.x, pitch, pitch + 0.1f), euler.y, euler.z});

    if (Camera* camera = MainCamera.Get()) {
        camera->Object().SetPosition(self.Position() + CameraOffset);
        camera->Object().SetEulerAngles(self.EulerAngles());
    }

    if (game == nullptr || levels == nullptr || !game->CurrentLevelParentObject) {
        return;
    }
    const std::vector<StageParent*> stages = game->Stages();
    if (levels->StageIndex < 0 || levels->StageIndex >= static_cast<int>(stages.size())) {
        return;
    }
    const SceneObject* lookAt =
        stages[static_cast<size_t>(levels->StageIndex)]->CameraLookAtPoint.Get();
    if (lookAt == nullptr) {
        return;
    }
    const glm::vec3 direction = lookAt->Position() - self.Position();
    if (glm::length(direction) < 1e-5f) {
        return;
    }
    self.SetRotation(
        RotateTowards(self.Rotation(), Euler::LookRotation(direction), CameraRotateSpeed * dt));
}
