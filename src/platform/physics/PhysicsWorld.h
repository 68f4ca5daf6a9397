#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <LinearMath/btTransform.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/ContactTracker.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btEmptyShape;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btSphereShape;
class btTypedConstraint;
struct btOverlapFilterCallback;
class BoundsKeepingWorld;
class TriggerPairs;
class Collider;
class Joint;
class PhysicsDebugDraw;
class RigidBody;
class SceneObject;

// The physics of one world, over a Bullet dynamics world. It runs fixed steps of
// Time().fixedDeltaTime in the Physics phase of each frame, as many as the scaled frame time
// has accumulated (none while the time scale is 0). Each step: what the components changed is
// built, kinematic bodies and colliders without a body take their objects' transforms, Bullet
// steps, dynamic bodies write their poses back, and the contacts and trigger entries that began
// are delivered to the components. Components enter and leave through their enable hooks.
class PhysicsWorld final : public WorldSubsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static constexpr int kLayerCount = 32;
    // A long frame runs at most this many steps; the rest of its time is dropped, as a game
    // would rather slow down than fall ever further behind.
    static constexpr int kMaxStepsPerFrame = 17;

    glm::vec3 Gravity() const { return gravity; }
    void SetGravity(const glm::vec3& metresPerSecondSquared);
    bool QueriesHitTriggers() const { return queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers = hit; }
    bool LayersCollide(int layerA, int layerB) const;
    void SetLayersCollide(int layerA, int layerB, bool collide);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 Physics::LayerMask layerMask, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                         Physics::LayerMask layerMask);
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                    float maxDistance, Physics::LayerMask layerMask, RaycastHit& hit);

    // What every query does first: bodies waiting to enter do, and moved ones are taken.
    void SyncWithScene();

    // Outlines of every collider and joint in the world, for a debug view.
    void DrawColliders(PhysicsDebugDraw& draw);

    // The fixed steps due this frame; the world calls it in its Physics phase.
    void Update();
    // One fixed step of the given length, with its notifications.
    void FixedStep(float seconds);

    // Bodies taking part in the simulation.
    size_t BodyCount() const { return bodies.size(); }
    // Pairs of objects Bullet keeps contact points for (for benchmarks and diagnostics).
    int ManifoldCount() const;

private:
    friend class Collider;
    friend class ContactTracker;
    friend class Joint;
    friend class RigidBody;

    static constexpr uint64_t kNotTaken = ~uint64_t{0};

    // A rigid body in the dense list that each step walks.
    struct BodyRecord {
        RigidBody* component = nullptr;
        SceneObject* object = nullptr;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;  // when the body has several colliders
        std::vector<Collider*> colliders;           // by child index within the shape
        btTransform principal;         // the body's frame (centre of mass) in its object's frame
        btTransform principalInverse;  // cached, for writing poses back
        btVector3 inertiaPerKilogram{1.0f, 1.0f, 1.0f};  // diagonal, in the body's frame
        float ccdRadius = 0.0f;    // metres: the sphere swept by continuous collision detection
        glm::vec3 position{0.0f};  // the object's pose as physics last took or gave it
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the object's, as of this pass
        SceneObject* parent = nullptr;                    // to notice re-parenting
        int parentSlot = -1;  // the record of the parent object, if it is a body
        int depth = 0;        // parents write their poses before their children
        int layer = 0;
        bool nested = false;     // under another body: written back even while asleep
        bool needsBuild = true;  // its colliders changed
        bool inBullet = false;   // added to the Bullet world
        bool poseError = false;  // a bad pose was reported, not to repeat every step
        // The object's pose serial when the scene's pose was last taken in full; while it
        // stands, a pass has nothing to take.
        uint64_t takenSerial = kNotTaken;
    };
    // A collider without a body of its own in Bullet: static, or a trigger (which follows the
    // body it belongs to, if any).
    struct ColliderRecord {
        Collider* component = nullptr;
        std::unique_ptr<btCollisionObject> object;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        int layer = 0;
        bool poseError = false;
        uint64_t takenSerial = kNotTaken;
    };

    struct LayerFilter;
    struct NearestRayHit;
    struct RayWalk;
    struct SphereOverlaps;
    struct NearestSweepHit;

    // What a Bullet object's user pointer holds, told apart by its user index.
    static constexpr int kBodyTag = 1;      // a RigidBody
    static constexpr int kColliderTag = 2;  // a Collider without a body of its own in Bullet

    // Entry and exit, from the components' hooks.
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    // A body's mass, drag, gravity, kinematic flag or detection mode changed.
    void PropertiesChanged(RigidBody& body, bool kinematicChanged);

    // Builds whatever changed since the last step or query (PhysicsBuild.cpp).
    void Flush();
    void AttachPending();
    void BuildBody(BodyRecord& record);
    void BuildJoints();
    void SortBodies();
    void RefreshFilters();
    RigidBody* FindBodyFor(const Collider& collider) const;

    // Bullet membership (PhysicsWorld.cpp).
    void AddToBullet(BodyRecord& record);
    void RemoveFromBullet(BodyRecord& record);
    void TakeOut(BodyRecord& record);  // out of Bullet with its joints, to be rebuilt
    void DestroyConstraint(Joint& joint);
    void DestroyConstraintsOf(const RigidBody& body);
    void Requeue(Collider& collider);

    // Brings on sleep sooner for the bodies that ask for it, after each step.
    void HastenSleep(float seconds);
    // Transforms between the scene and Bullet (PhysicsSync.cpp).
    void SyncFromScene(bool forQuery);
    void WriteBack();
    glm::quat WorldRotation(const BodyRecord& record) const;
    void WritePose(const BodyRecord& record, const glm::vec3& position, const glm::quat& rotation);

    BodyRecord* RecordOf(const RigidBody& body);
    // The Bullet body of a component in the world, built (so that its mass is right); null
    // when it is out of the world.
    btRigidBody* BuiltBody(const RigidBody& body);
    Collider* ColliderOf(const btCollisionObject& object, int childIndex) const;
    static RigidBody* BodyOf(const btCollisionObject& object);
    float UnlimitedRayLength(const glm::vec3& origin) const;
    // The overlap query on the world as it stands, without bringing it up to date first.
    std::vector<Collider*> OverlapsNow(const glm::vec3& centre, float radius,
                                       Physics::LayerMask layerMask);
    int FilterGroup(int layer) const { return static_cast<int>(1u << layer); }
    int FilterMask(int layer) const { return static_cast<int>(layerMasks[layer]); }

    World& world;
    World::SystemId system = 0;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<TriggerPairs> triggerPairs;  // the dispatcher's convex pairs with a trigger
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<BoundsKeepingWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btEmptyShape> emptyShape;        // bodies without colliders
    std::unique_ptr<btSphereShape> querySphere;      // reused by OverlapSphere
    std::unique_ptr<btCollisionObject> queryObject;  // likewise

    std::vector<BodyRecord> bodies;
    std::vector<ColliderRecord> standalone;
    std::vector<Collider*> pendingColliders;
    std::vector<Joint*> joints;
    ContactTracker contacts;

    std::array<uint32_t, kLayerCount> layerMasks;  // bit b of entry a: layers a and b collide
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    double accumulated = 0.0;  // game seconds not yet stepped
    bool anyBodyNeedsBuild = false;
    bool orderDirty = false;
    bool filtersDirty = false;
    bool jointsDirty = false;
    bool stepping = false;         // inside FixedStep, for reentry checks
    bool reportedBadStep = false;  // a bad fixedDeltaTime was reported
};
