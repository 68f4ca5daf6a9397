/*
 * Lets game code reach the physics of the running world through free functions. Each call looks
 * the world up again and passes its arguments to that world's PhysicsWorld, so nothing is cached
 * here when the current world changes. With no world running, an error is logged, settings are
 * dropped and queries return a fallback value.
 */
#include "platform/physics/Physics.h"

#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

namespace Physics {

// The null result is what every caller here tests; the error is logged on each call, so a caller
// that polls without a world repeats it.
PhysicsWorld* CurrentWorld() {
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error("Physics: no world is running; the physics call does nothing");
        return nullptr;
    }
    return &world->Subsystem<PhysicsWorld>();
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
             float maxDistance, LayerMask layerMask) {
    PhysicsWorld* physics = CurrentWorld();
    return physics != nullptr && physics->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

// The null hit tells PhysicsWorld that only the yes or no is wanted.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
             LayerMask layerMask) {
    PhysicsWorld* physics = CurrentWorld();
    return physics != nullptr &&
           physics->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

void SyncWithScene() {
    if (PhysicsWorld* physics = CurrentWorld()) {
        physics->SyncWithScene();
    }
}

std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, LayerMask layerMask) {
    PhysicsWorld* physics = CurrentWorld();
    return physics != nullptr ? physics->OverlapSphere(centre, radius, layerMask)
                              : std::vector<Collider*>{};
}

bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                float maxDistance, LayerMask layerMask) {
    PhysicsWorld* physics = CurrentWorld();
    return physics != nullptr &&
           physics->SphereCast(origin, radius, direction, maxDistance, layerMask, hit);
}

void SetLayersCollide(int layerA, int layerB, bool collide) {
    if (PhysicsWorld* physics = CurrentWorld()) {
        physics->SetLayersCollide(layerA, layerB, collide);
    }
}

// Answers false without a world, although pairs collide at first in a running one.
bool LayersCollide(int layerA, int layerB) {
    PhysicsWorld* physics = CurrentWorld();
    return physics != nullptr && physics->LayersCollide(layerA, layerB);
}

void SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* physics = CurrentWorld()) {
        physics->SetQueriesHitTriggers(hit);
    }
}

// Without a world this gives true, the same as the initial setting.
bool QueriesHitTriggers() {
    PhysicsWorld* physics = CurrentWorld();
    return physics == nullptr || physics->QueriesHitTriggers();
}

void SetGravity(const glm::vec3& gravity) {
    if (PhysicsWorld* physics = CurrentWorld()) {
        physics->SetGravity(gravity);
    }
}

// The fallback equals the gravity a world starts with, so callers can still compute with it.
glm::vec3 Gravity() {
    PhysicsWorld* physics = CurrentWorld();
    return physics != nullptr ? physics->Gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void DrawColliders(PhysicsDebugDraw& draw) {
    if (PhysicsWorld* physics = CurrentWorld()) {
        physics->DrawColliders(draw);
    }
}

}  // namespace Physics
