#include "gameplay/Character.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/LevelManager.h"
#include "gameplay/DampedStep.h"
#include "gameplay/GameLayers.h"
#include "gameplay/GameManager.h"
#include "gameplay/StageParent.h"
#include "gameplay/WalkPlanner.h"
#include "platform/animation/AnimationController.h"
#include "platform/physics/Physics.h"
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

// Frames between two looks for what stands near the way of a walk.
constexpr uint64_t kGatherEvery = 20;
// A corner of a detour this near is passed.
constexpr float kCornerReach = 0.05f;
// What a detour must clear at the least: a standing body. Where there is no way that also keeps
// the camera's height clear (under low branches), the camera is drawn in instead.
constexpr float kBodyHeight = 2.0f;
// The camera is kept clear along the line from this height above the character's feet.
constexpr float kCameraPivotHeight = 1.0f;
// How fast a drawn-in camera goes back out once its place is free: the share of the way per
// second. It comes in at once, so it is never inside anything, and out smoothly, so it does
// not jump back and forth.
constexpr float kCameraEaseOut = 4.0f;
// The camera passes through shots and loose debris.
constexpr Physics::LayerMask kCameraBlockers =
    Physics::kAllLayers &
    ~(Physics::LayerBit(GameLayers::Projectile) | Physics::LayerBit(GameLayers::Debris));

glm::vec2 Ground(const glm::vec3& point) {
    return {point.x, point.z};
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
    STAGESTRIKE_FIELD(v, MoveSpeed);
    STAGESTRIKE_FIELD(v, MoveMaxSpeed);
    STAGESTRIKE_FIELD(v, MainCamera);
    STAGESTRIKE_FIELD(v, CameraOffset);
    STAGESTRIKE_FIELD(v, CameraFOV);
    STAGESTRIKE_FIELD(v, IsMove);
    STAGESTRIKE_FIELD(v, IsMoveable);
    STAGESTRIKE_FIELD(v, WindPrefab);
    STAGESTRIKE_FIELD(v, GarbageObjects);
    STAGESTRIKE_FIELD(v, PathPoints);
    STAGESTRIKE_FIELD(v, velocity);
    STAGESTRIKE_FIELD(v, TargetDistance);
    STAGESTRIKE_FIELD(v, CameraRotateSpeed);
    STAGESTRIKE_FIELD(v, BodyRadius);
    STAGESTRIKE_FIELD(v, CameraClearance);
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
                const glm::vec3 target =
                    BodyRadius > 0.0f ? SteerTowards(*PathPoints.front()) : waypoint;
                self.SetPosition(DampedStep(self.Position(), target, velocity, 0.01f, MoveMaxSpeed,
                                            dt * MoveSpeed));
            }
        }
    }

    // The pitch stays within a tenth of a degree of the stage camera's pitch.
    const float pitch = game != nullptr ? game->Stage_Camera_Waypoint_Euler_Offset.x : 26.795f;
    const glm::vec3 euler = self.EulerAngles();
    self.SetEulerAngles({GameManager::ClampAngle(euler.x, pitch, pitch + 0.1f), euler.y, euler.z});

    if (Camera* camera = MainCamera.Get()) {
        camera->Object().SetPosition(CameraPlace(self.Position()));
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

glm::vec3 Character::SteerTowards(SceneObject& waypoint) {
    const glm::vec3 position = Object().Position();
    const glm::vec3 goal = waypoint.Position();
    if (detourWaypoint.Get() != &waypoint) {
        detour.clear();
        detourWaypoint = &waypoint;
        detourTier = 0;
        nearbyColliders.clear();
    }
    while (!detour.empty() && glm::distance(position, detour.front()) < kCornerReach) {
        detour.erase(detour.begin());
    }
    // Everything up to the camera first; failing a way round that, a body's height.
    const float rigHeight = std::max(kBodyHeight, CameraOffset.y + CameraClearance);
    // The query is made again now and then, not on every frame: things seldom come from far.
    if (nearbyColliders.empty() || Time::FrameCount() >= collidersGatheredAt + kGatherEvery) {
        nearbyColliders = WalkPlanner::CollidersAround(position, goal, rigHeight);
        collidersGatheredAt = Time::FrameCount();
    }
    const std::vector<WalkPlanner::Footprint> everything =
        WalkPlanner::Obstacles(nearbyColliders, position, goal, rigHeight, Object());
    const std::vector<WalkPlanner::Footprint> low = [&] {
        std::vector<WalkPlanner::Footprint> kept;
        for (const WalkPlanner::Footprint& footprint : everything) {
            if (footprint.bottom < std::max(position.y, goal.y) + kBodyHeight) {
                kept.push_back(footprint);
            }
        }
        return kept;
    }();
    const std::vector<WalkPlanner::Footprint>* tiers[] = {&everything, &low};
    for (int tier = detourTier; tier < 2; ++tier) {
        const std::vector<WalkPlanner::Footprint>* obstacles = tiers[tier];
        if (WalkPlanner::StraightClear(Ground(position), Ground(goal), TargetDistance, *obstacles,
                                       BodyRadius)) {
            detour.clear();
            return goal;
        }
        // A way already taken is kept while it stays clear: bodies still settle and roll.
        bool keeps = !detour.empty();
        glm::vec2 from = Ground(position);
        for (size_t i = 0; keeps && i < detour.size(); ++i) {
            keeps = WalkPlanner::SegmentClear(from, Ground(detour[i]), *obstacles, BodyRadius);
            from = Ground(detour[i]);
        }
        if (keeps) {
            return detour.front();
        }
        const std::vector<glm::vec2> corners = WalkPlanner::Plan(
            Ground(position), Ground(goal), TargetDistance, *obstacles, BodyRadius);
        if (!corners.empty()) {
            detour.clear();
            for (const glm::vec2& corner : corners) {
                detour.emplace_back(corner.x, goal.y, corner.y);
            }
            return detour.front();
        }
        // No way at this height for this waypoint: not searched for again on every frame.
        detourTier = tier + 1;
    }
    // Walled in: straight on, as a walk without a way round would.
    detour.clear();
    return goal;
}

glm::vec3 Character::CameraPlace(const glm::vec3& position) {
    const glm::vec3 wanted = position + CameraOffset;
    if (CameraClearance <= 0.0f) {
        return wanted;
    }
    const glm::vec3 pivot =
        position + glm::vec3(0.0f, std::clamp(CameraOffset.y, 0.0f, kCameraPivotHeight), 0.0f);
    const float length = glm::distance(pivot, wanted);
    if (length < 1e-4f) {
        return wanted;
    }
    const glm::vec3 direction = (wanted - pivot) / length;
    float reach = length;
    RaycastHit hit;
    if (Physics::SphereCast(pivot, CameraClearance, direction, hit, length, kCameraBlockers)) {
        reach = hit.distance;
    }
    if (cameraReach < 0.0f || reach <= cameraReach) {
        cameraReach = reach;
    } else {
        cameraReach += (reach - cameraReach) * std::min(1.0f, kCameraEaseOut * Time::DeltaTime());
        // Near enough is all the way: the camera then sits exactly at its offset again.
        if (reach - cameraReach < 1e-3f) {
            cameraReach = reach;
        }
    }
    return cameraReach >= length ? wanted : pivot + direction * cameraReach;
}
