#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/ObjectRef.h"

class Collider;
class PhysicsDebugDraw;
class PhysicsWorld;
class RigidBody;

// What a ray cast found. The references are safe to keep across frames (a weapon keeps its last
// hit); they read as empty once the collider or body is gone.
struct RaycastHit {
    glm::vec3 point{0.0f};   // world position where the ray met the surface
    glm::vec3 normal{0.0f};  // unit length, pointing out of the surface that was hit
    float distance = 0.0f;   // metres from the ray's origin to the point
    ObjectRef<Collider> collider;
    ObjectRef<RigidBody> rigidbody;  // empty when the collider is static
};

// Queries and settings of the physics of the running world (World::Current()). Game code calls
// these; PhysicsWorld holds the state.
namespace Physics {

// One bit per layer (0 to 31): bit n set means layer n is included.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
// The length of a ray that stops only where the world ends.
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

constexpr LayerMask LayerBit(int layer) {
    return 1u << layer;
}

// The nearest collider on a layer of the mask that the ray meets within maxDistance metres.
// Triggers count when the global setting says so. A ray that starts inside a collider does not
// hit that collider. Bad input (a zero or non-finite direction, a negative distance) is an
// error line and no hit.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
             float maxDistance = kUnlimited, LayerMask layerMask = kAllLayers);
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kUnlimited,
             LayerMask layerMask = kAllLayers);

// The same for any ray type with origin and direction members (the camera's rays).
template <class RayLike>
requires requires(const RayLike& ray) {
    glm::vec3(ray.origin);
    glm::vec3(ray.direction);
}
bool Raycast(const RayLike& ray, RaycastHit& hit, LayerMask layerMask = kAllLayers) {
    return Raycast(ray.origin, ray.direction, hit, kUnlimited, layerMask);
}
template <class RayLike>
requires requires(const RayLike& ray) {
    glm::vec3(ray.origin);
    glm::vec3(ray.direction);
}
bool Raycast(const RayLike& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

// The nearest solid collider on a layer of the mask that a ball of the radius meets when swept
// from origin along direction for at most maxDistance metres: hit.distance is how far the ball's
// centre travelled until it touched, hit.point where it touched. Trigger volumes are never met
// (the ball stands for something solid), nor are the colliders it overlaps where it starts, so
// it can leave them. Bad input is an error line and no hit, as for Raycast.
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                float maxDistance = kUnlimited, LayerMask layerMask = kAllLayers);

// Brings the physics up to date with the scene (bodies made or moved since the last step), as
// every query does before it looks: a caller that skips a query calls this in its place, so
// that the simulation goes on exactly as it would have.
void SyncWithScene();

// Every collider on a layer of the mask that overlaps the sphere, each once, in the order the
// colliders were created (stable from call to call). Triggers count when the global setting
// says so.
std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                     LayerMask layerMask = kAllLayers);

// The collision matrix: whether colliders on two layers touch. Every pair collides at first.
void SetLayersCollide(int layerA, int layerB, bool collide);
bool LayersCollide(int layerA, int layerB);

// Whether ray casts and overlaps report trigger colliders (true at first).
void SetQueriesHitTriggers(bool hit);
bool QueriesHitTriggers();

// Metres per second squared; (0, -9.81, 0) at first.
void SetGravity(const glm::vec3& gravity);
glm::vec3 Gravity();

// Outlines of every collider and joint, for a debug view (--debug-draw).
void DrawColliders(PhysicsDebugDraw& draw);

// The physics of the running world; null (with an error line) when no world is running.
PhysicsWorld* CurrentWorld();

}  // namespace Physics
