#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

class Camera;
class Collider;

// The player's character, which carries the main camera. A fixed object of the start scene; it
// keeps the first instance it meets. When a stage is cleared it walks through the stage's
// waypoints to the next stage, turning towards that stage's look-at point, and hands the new
// stage to the game flow on arrival. Everything runs after the frame's ticks, so the camera is
// placed after every other object has moved.
class Character : public Component {
public:
    STAGESTRIKE_COMPONENT(Character)

    static ObjectRef<Character> Instance;

    float MoveSpeed = 0.0f;     // time scale of the walk's smoothing step
    float MoveMaxSpeed = 0.0f;  // world units per second, the smoothing step's limit
    ObjectRef<Camera> MainCamera;
    glm::vec3 CameraOffset{0.0f};  // world units from the character to the camera
    float CameraFOV = 0.0f;
    bool IsMove = false;                                 // while true the game flow starts no walk
    bool IsMoveable = false;                             // walking its path; the weapons hold fire
    ObjectRef<SceneObject> WindPrefab;                   // shown while walking
    std::vector<ObjectRef<SceneObject>> GarbageObjects;  // removed at the level reset
    std::vector<ObjectRef<SceneObject>> PathPoints;      // waypoints still to reach, next first
    glm::vec3 velocity{1.0f};                            // the smoothing step's state
    float TargetDistance = 2.0f;     // a waypoint nearer than this is reached, world units
    float CameraRotateSpeed = 0.5f;  // degrees per second towards the look-at point
    // World units the walk keeps between the character and props or felled bodies, going round
    // them; 0 walks straight from waypoint to waypoint.
    float BodyRadius = 0.0f;
    // World units the camera keeps from any collider, drawn in towards the character where its
    // place is blocked; 0 puts it at the offset whatever is there.
    float CameraClearance = 0.0f;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    // Starts the walk from the current stage to the next one; nothing while one is under way.
    void MovePath();
    void LateFrameTick() override;

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    // Where to head this frame for the waypoint: the waypoint, or the next corner of a way round
    // what stands in between.
    glm::vec3 SteerTowards(SceneObject& waypoint);
    // The camera's place for the character at a position, kept out of colliders.
    glm::vec3 CameraPlace(const glm::vec3& position);

    std::vector<glm::vec3> detour;  // corners still to pass on the way to detourWaypoint
    ObjectRef<SceneObject> detourWaypoint;
    int detourTier = 0;  // 0: clear up to the camera, 1: a body's height only, 2: walk straight
    std::vector<ObjectRef<Collider>> nearbyColliders;  // of the way to detourWaypoint
    uint64_t collidersGatheredAt = 0;                  // frame count of the last look
    float cameraReach = -1.0f;  // metres from the camera's pivot, kept between frames; unset
};
