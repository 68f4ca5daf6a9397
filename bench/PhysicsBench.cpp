// Cost of a fixed step through our physics layer beside the same bodies set up directly in
// Bullet: 20 ragdolls of eleven parts falling, 100 debris boxes and 50 fast projectiles (swept
// continuously) fired across them, 500 steps of 0.02 s. Our side steps a World (transforms,
// write-back, contact notifications included); the raw side calls stepSimulation. Prints the
// cost per step of each and, last, ratio=X (ours over raw).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

// Heap allocations through operator new, counted to show that a steady step makes none in our
// layer (Bullet allocates from its own pools).
namespace {
// Both runs read this before and after their timed loop and report the difference, so setup is
// left out. It is a plain long, so the count is exact only while a single thread allocates.
long allocations = 0;
}  // namespace

// Replacing the global operator new covers the whole program, and the default array form forwards
// here too. Over-aligned requests go through a separate overload and are not counted.
void* operator new(std::size_t size) {
    ++allocations;
    // malloc may return null for zero bytes, which would look like a failure here, so an empty
    // request asks for one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// The memory comes from malloc, so both delete forms have to hand it to free. The default operator
// delete need not match.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// The first step of a run happens before the clock starts, so 499 steps are timed and the averages
// divide by kSteps - 1.
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;
constexpr int kRagdolls = 20;
constexpr int kDebris = 100;
constexpr int kProjectiles = 50;
constexpr int kRepeats = 5;
// Drag per second. The raw side turns it into Bullet's damping as 1 - exp(-2), about 0.865, which
// leaves a factor of exp(-2 * 0.02), about 0.961, on the spin after each step.
constexpr float kRagdollAngularDrag = 2.0f;

// ---- The scene, described once for both sides ----

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };

// A parent must stand before its children in kParts, because RunOurs looks it up among the objects
// already made.
struct Part {
    int parent;  // index of the part it hangs from, -1 for the pelvis
    // Offset from the parent's centre. No part starts rotated, so offsets simply add up to a world
    // position.
    glm::vec3 local;
    Shape shape;
    // A capsule's y is its full height with both caps. The raw side takes the caps off before it
    // makes a Bullet shape.
    glm::vec3 size;  // box: size; sphere: x radius; capsule: x radius, y height
    float mass;
};

// The anchor and axes are in the space of `part`, and the angles are in degrees. `connected` is
// the same index as that part's parent in kParts.
struct JointLayout {
    int part;
    int connected;
    bool hinge;
    glm::vec3 anchor;
    glm::vec3 axis;
    glm::vec3 swingAxis;      // ball joints
    float low, high, s1, s2;  // ball: twist range and swings; hinge: low, high
};

const Part kParts[] = {
    {-1, {0, 0, 0}, Shape::Box, {0.35f, 0.2f, 0.2f}, 3},             // 0 pelvis
    {0, {0, 0.3f, 0}, Shape::Box, {0.35f, 0.35f, 0.2f}, 3},          // 1 spine
    {1, {0, 0.32f, 0}, Shape::Sphere, {0.12f, 0, 0}, 1},             // 2 head
    {1, {-0.35f, 0.1f, 0}, Shape::CapsuleX, {0.06f, 0.3f, 0}, 1},    // 3 upper arm
    {3, {-0.32f, 0, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, 0.8f},    // 4 lower arm
    {1, {0.35f, 0.1f, 0}, Shape::CapsuleX, {0.06f, 0.3f, 0}, 1},     // 5
    {5, {0.32f, 0, 0}, Shape::CapsuleX, {0.05f, 0.3f, 0}, 0.8f},     // 6
    {0, {-0.1f, -0.32f, 0}, Shape::CapsuleY, {0.08f, 0.42f, 0}, 2},  // 7 thigh
    {7, {0, -0.45f, 0}, Shape::CapsuleY, {0.06f, 0.42f, 0}, 1.5f},   // 8 shin
    {0, {0.1f, -0.32f, 0}, Shape::CapsuleY, {0.08f, 0.42f, 0}, 2},   // 9
    {9, {0, -0.45f, 0}, Shape::CapsuleY, {0.06f, 0.42f, 0}, 1.5f},   // 10
};
constexpr int kPartCount = sizeof(kParts) / sizeof(kParts[0]);
// 20 * 11 + 100 = 320. Projectiles are left out of the height average, and both sides create them
// last so that a plain index range can skip them.
constexpr int kSettling = kRagdolls * kPartCount + kDebris;  // the bodies that come to rest

// Ten joints tie eleven parts into one tree. The two arms are mirrored: the anchors change sign,
// and the elbow range -120 to 0 on one side is 0 to 120 on the other.
const JointLayout kJoints[] = {
    {1, 0, false, {0, -0.15f, 0}, {0, 1, 0}, {1, 0, 0}, -20, 20, 30, 20},
    {2, 1, false, {0, -0.14f, 0}, {0, 1, 0}, {1, 0, 0}, -40, 40, 40, 30},
    {3, 1, false, {0.17f, 0, 0}, {1, 0, 0}, {0, 0, 1}, -30, 30, 70, 50},
    {4, 3, true, {0.16f, 0, 0}, {0, 1, 0}, {}, -120, 0, 0, 0},
    {5, 1, false, {-0.17f, 0, 0}, {-1, 0, 0}, {0, 0, 1}, -30, 30, 70, 50},
    {6, 5, true, {-0.16f, 0, 0}, {0, 1, 0}, {}, 0, 120, 0, 0},
    {7, 0, false, {0, 0.21f, 0}, {0, 1, 0}, {1, 0, 0}, -20, 20, 60, 30},
    {8, 7, true, {0, 0.22f, 0}, {1, 0, 0}, {}, 0, 120, 0, 0},
    {9, 0, false, {0, 0.21f, 0}, {0, 1, 0}, {1, 0, 0}, -20, 20, 60, 30},
    {10, 9, true, {0, 0.22f, 0}, {1, 0, 0}, {}, 0, 120, 0, 0},
};

// A grid of five columns and four rows, 4 m apart. Ragdoll 7 gets x = -8 + 4 * 2 = 0 and z = -6 +
// 4 * 1 = -2.
glm::vec3 RagdollOrigin(int i) {
    return {-8.0f + 4.0f * static_cast<float>(i % 5), 3.0f,
            -6.0f + 4.0f * static_cast<float>(i / 5)};
}

glm::vec3 PartPosition(int ragdoll, int part) {
    glm::vec3 position = RagdollOrigin(ragdoll);
    // Climbs from the part to the pelvis, whose parent -1 ends the loop. Part 4 adds the offsets
    // of 4, 3, 1 and 0, which gives x = -0.67 and y = 0.4 from the ragdoll's origin.
    for (int p = part; p >= 0; p = kParts[p].parent) {
        position += kParts[p].local;
    }
    return position;
}

// Two walls, each ten pieces wide and five high. Piece 57 is column 7, layer 0 of the second wall:
// x = -9 + 14 = 5, y = 1, z = -1 + 2 = 1.
glm::vec3 DebrisPosition(int i) {
    return {-9.0f + 2.0f * static_cast<float>(i % 10), 1.0f + 0.7f * static_cast<float>(i / 10 % 5),
            -1.0f + 2.0f * static_cast<float>(i / 50)};
}

glm::vec3 DebrisSize(int i) {
    return glm::vec3(0.25f + 0.05f * static_cast<float>(i % 5), 0.3f,
                     0.25f + 0.05f * static_cast<float>(i % 3));
}

// The shots start left of the ragdolls and debris, at x from -25 to -29, and spread along z from
// -7 to 7.7, so they cross the scene at different places and times.
glm::vec3 ProjectilePosition(int i) {
    return {-25.0f - static_cast<float>(i % 5), 0.5f + 0.3f * static_cast<float>(i % 7),
            -7.0f + 0.3f * static_cast<float>(i)};
}

constexpr float kProjectileRadius = 0.05f;
constexpr float kProjectileMass = 0.1f;
// At 60 m/s a shot moves 1.2 m in one step of 0.02 s, far more than its own 0.1 m width or the
// thinnest debris. Without a continuous sweep it could pass through a box between two steps.
const glm::vec3 kProjectileVelocity{60.0f, 0.0f, 0.0f};

using Clock = std::chrono::steady_clock;

// What a run measured, and where its bodies ended up, to show that both sides simulated the
// same thing.
struct Run {
    double microsecondsPerStep;
    double meanHeight;  // of the ragdoll parts and debris after the last step, metres
    int manifolds;      // contact manifolds after the last step
    double allocationsPerStep;
};

// ---- Our layer ----

Run RunOurs() {
    World world;
    PhysicsWorld& physics = world.Subsystem<PhysicsWorld>();
    SceneObject& ground = world.CreateObject("Ground");
    ground.SetPosition({0.0f, -0.5f, 0.0f});
    // The box is 1 m thick and centred at -0.5, so its top lies at y = 0. It gets no RigidBody, so
    // the body list read at the end starts with the first ragdoll part.
    ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});

    std::vector<RigidBody*> ragdollParts;
    for (int r = 0; r < kRagdolls; ++r) {
        SceneObject& root = world.CreateObject("Enemy");
        root.SetPosition(RagdollOrigin(r));
        std::vector<SceneObject*> objects;
        for (const Part& part : kParts) {
            SceneObject& object =
                world.CreateObject("Part", part.parent < 0 ? &root : objects[part.parent]);
            object.SetLocalPosition(part.local);
            RigidBody& body = object.AddComponent<RigidBody>();
            body.SetMass(part.mass);
            body.SetAngularDrag(kRagdollAngularDrag);
            // Parts stay kinematic while the ragdoll is put together and through the zero-length
            // step, then are released together just before the first real step.
            body.SetKinematic(true);
            ragdollParts.push_back(&body);
            switch (part.shape) {
                case Shape::Box:
                    object.AddComponent<BoxCollider>().SetSize(part.size);
                    break;
                case Shape::Sphere:
                    object.AddComponent<SphereCollider>().SetRadius(part.size.x);
                    break;
                case Shape::CapsuleX:
                case Shape::CapsuleY: {
                    CapsuleCollider& capsule = object.AddComponent<CapsuleCollider>();
                    capsule.SetRadius(part.size.x);
                    capsule.SetHeight(part.size.y);
                    capsule.SetDirection(part.shape == Shape::CapsuleX ? CapsuleCollider::Axis::X
                                                                       : CapsuleCollider::Axis::Y);
                    break;
                }
            }
            objects.push_back(&object);
        }
        // Joints wait until all parts of the ragdoll exist, since each one refers to two of them
        // by index.
        for (const JointLayout& layout : kJoints) {
            SceneObject& object = *objects[layout.part];
            RigidBody* connected = objects[layout.connected]->GetComponent<RigidBody>();
            if (layout.hinge) {
                HingeJoint& hinge = object.AddComponent<HingeJoint>();
                hinge.anchor = layout.anchor;
                hinge.axis = layout.axis;
                hinge.useLimits = true;
                hinge.minAngle = layout.low;
                hinge.maxAngle = layout.high;
                hinge.SetConnectedBody(connected);
            } else {
                CharacterJoint& joint = object.AddComponent<CharacterJoint>();
                joint.anchor = layout.anchor;
                joint.axis = layout.axis;
                joint.swingAxis = layout.swingAxis;
                joint.lowTwistLimit = layout.low;
                joint.highTwistLimit = layout.high;
                joint.swing1Limit = layout.s1;
                joint.swing2Limit = layout.s2;
                joint.SetConnectedBody(connected);
            }
        }
    }
    for (int i = 0; i < kDebris; ++i) {
        SceneObject& piece = world.CreateObject("Debris");
        piece.SetPosition(DebrisPosition(i));
        piece.AddComponent<RigidBody>().SetMass(2.0f);
        piece.AddComponent<BoxCollider>().SetSize(DebrisSize(i));
    }
    std::vector<RigidBody*> shots;
    for (int i = 0; i < kProjectiles; ++i) {
        SceneObject& shot = world.CreateObject("Shot");
        shot.SetPosition(ProjectilePosition(i));
        RigidBody& body = shot.AddComponent<RigidBody>();
        body.SetMass(kProjectileMass);
        // The counterpart of the motion threshold and swept sphere that RunRaw sets on its shots.
        body.SetCollisionDetectionMode(CollisionDetection::Continuous);
        shot.AddComponent<SphereCollider>().SetRadius(kProjectileRadius);
        shots.push_back(&body);
    }
    // The enemies are felled in mid-air and the shots leave, as in play.
    world.Step(0.0f);
    for (RigidBody* part : ragdollParts) {
        part->SetKinematic(false);
    }
    for (RigidBody* shot : shots) {
        shot->SetVelocity(kProjectileVelocity);
    }
    // This counts as step one of the 500, which is why the timed loop starts at 1. RunRaw takes
    // its first step in the same place.
    physics.FixedStep(kStep);  // builds everything outside the timing

    const long allocationsBefore = allocations;
    const Clock::time_point start = Clock::now();
    for (int step = 1; step < kSteps; ++step) {
        world.Step(kStep);
    }
    // Forces pending memory writes to count as done before the clock is read, so the optimiser
    // cannot move work past the end of the timing.
    benchmark::ClobberMemory();
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    // Taken before FindComponents below, whose result vector would otherwise add to the count.
    const double allocated = static_cast<double>(allocations - allocationsBefore) / (kSteps - 1);
    double height = 0.0;
    const std::vector<RigidBody*> all = world.FindComponents<RigidBody>();  // in creation order
    // The first 220 bodies are ragdoll parts and the next 100 debris. Stopping at kSettling leaves
    // out the shots that follow, so the creation order above must stay as it is.
    for (int i = 0; i < kSettling; ++i) {
        height += all[i]->Object().Position().y;
    }
    return {elapsed / (kSteps - 1), height / kSettling, physics.ManifoldCount(), allocated};
}

// ---- Raw Bullet ----

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

btQuaternion Bt(const glm::quat& q) {
    // btQuaternion takes w last, while glm's constructor takes it first, so the members are passed
    // by name.
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// The joint frame our layer builds: x along the axis, z along the secondary axis.
glm::quat FrameBasis(const glm::vec3& axisIn, const glm::vec3& secondaryIn) {
    const glm::vec3 x = glm::normalize(axisIn);
    // Removes the part of the secondary axis that lies along x, so the two become perpendicular.
    // The axis must not be zero or parallel to the secondary, or normalizing divides by zero.
    glm::vec3 z = secondaryIn - glm::dot(secondaryIn, x) * x;
    z = glm::normalize(z);
    // The vectors are the matrix columns, and z cross x gives a right-handed frame. For axis
    // (0,1,0) and secondary (1,0,0) the columns are (0,1,0), (0,0,1) and (1,0,0).
    return glm::normalize(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
}

// Bullet's world keeps plain pointers to what is added, so this struct owns it all. Members are
// destroyed in reverse order: constraints before bodies, bodies before shapes, and the world
// before the solver, broadphase and dispatcher it uses.
struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;

    // The vectors are freed before `dynamics`, so everything is detached first, or the world would
    // be left holding dangling pointers. Constraints go first because they refer to the bodies.
    ~RawScene() {
        for (auto& constraint : constraints) {
            dynamics.removeConstraint(constraint.get());
        }
        for (auto& body : bodies) {
            dynamics.removeRigidBody(body.get());
        }
    }

    btRigidBody& AddBody(std::unique_ptr<btCollisionShape> shape, float mass,
                         const glm::vec3& position) {
        btVector3 inertia(0, 0, 0);
        // A mass of zero makes a static body in Bullet, as the ground is, and its inertia stays
        // zero.
        if (mass > 0.0f) {
            shape->calculateLocalInertia(mass, inertia);
        }
        // No motion state is given, so the body takes its start position from
        // m_startWorldTransform, set next.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(Bt(position));
        auto body = std::make_unique<btRigidBody>(info);
        // Bullet scales velocity by (1 - damping) to the power of the step time, so 1 - exp(-0.05)
        // amounts to an angular drag of 0.05 per second. Ragdoll parts replace this value
        // afterwards.
        body->setDamping(0.0f, 1.0f - std::exp(-0.05f));
        dynamics.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        // The vector holds pointers, so this reference stays valid when later bodies make it grow.
        return *bodies.back();
    }
};

std::unique_ptr<btCollisionShape> Box(const glm::vec3& size) {
    const glm::vec3 half = 0.5f * size;
    auto box = std::make_unique<btBoxShape>(Bt(half));
    // The margin shrinks with thin boxes: the pelvis has a smallest half size of 0.1 and gets
    // 0.02, while the ground reaches the cap of 0.04.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

Run RunRaw() {
    RawScene scene;
    btDiscreteDynamicsWorld& dynamics = scene.dynamics;
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Bounding boxes are then refreshed for active bodies only, which spares the ground and bodies
    // that have gone to sleep.
    dynamics.setForceUpdateAllAabbs(false);
    // The ground must be added first: it takes index 0, and the height average below starts at 1.
    scene.AddBody(Box({200.0f, 1.0f, 200.0f}), 0.0f, {0.0f, -0.5f, 0.0f});

    for (int r = 0; r < kRagdolls; ++r) {
        std::vector<btRigidBody*> parts;
        for (int p = 0; p < kPartCount; ++p) {
            const Part& part = kParts[p];
            std::unique_ptr<btCollisionShape> shape;
            // Bullet's capsule height runs between the cap centres, so two radii come off: an
            // upper arm of 0.3 with radius 0.06 leaves 0.18. The max keeps a short capsule from
            // going negative.
            const float straight = std::max(0.0f, part.size.y - 2.0f * part.size.x);
            switch (part.shape) {
                case Shape::Box:
                    shape = Box(part.size);
                    break;
                case Shape::Sphere:
                    shape = std::make_unique<btSphereShape>(part.size.x);
                    break;
                case Shape::CapsuleX:
                    shape = std::make_unique<btCapsuleShapeX>(part.size.x, straight);
                    break;
                case Shape::CapsuleY:
                    shape = std::make_unique<btCapsuleShape>(part.size.x, straight);
                    break;
            }
            btRigidBody& body = scene.AddBody(std::move(shape), part.mass, PartPosition(r, p));
            body.setDamping(0.0f, 1.0f - std::exp(-kRagdollAngularDrag));
            parts.push_back(&body);
        }
        for (const JointLayout& layout : kJoints) {
            const glm::vec3 secondary =
                layout.hinge ? (std::abs(glm::normalize(layout.axis).y) < 0.9f ? glm::vec3(0, 1, 0)
                                                                               : glm::vec3(0, 0, 1))
                             : layout.swingAxis;
            const btQuaternion basis = Bt(FrameBasis(layout.axis, secondary));
            const glm::vec3 anchor = PartPosition(r, layout.part) + layout.anchor;
            const btTransform own(basis, Bt(layout.anchor));
            // Nothing is rotated yet, so both bodies share one basis and the anchor moves into the
            // connected body's space by subtraction. For part 3 that gives (-0.35 + 0.17, 0.1, 0)
            // = (-0.18, 0.1, 0).
            const btTransform connected(basis, Bt(anchor - PartPosition(r, layout.connected)));
            btRigidBody& a = *parts[layout.connected];
            btRigidBody& b = *parts[layout.part];
            std::unique_ptr<btTypedConstraint> constraint;
            if (layout.hinge) {
                // Bullet's hinge turns about the z axis of its frame, while the shared basis has
                // the axis on x. A quarter turn about y brings z onto x.
                const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
                auto hinge = std::make_unique<btHingeConstraint>(a, b, connected * toZ, own * toZ);
                // The range is negated, so its ends swap to keep low below high: -120 to 0 becomes
                // 0 to 120. Bullet treats a low limit above the high one as no limit.
                hinge->setLimit(glm::radians(-layout.high), glm::radians(-layout.low));
                constraint = std::move(hinge);
            } else {
                // Bullet's cone takes one twist span, equal both ways, so the frame is turned to
                // the middle of the range. The ranges in kJoints are symmetric and give 0; one
                // from -10 to 50 would turn by 20 and span 30.
                const float middle = glm::radians(0.5f * (layout.low + layout.high));
                const btTransform turned =
                    connected * btTransform(btQuaternion(btVector3(1, 0, 0), middle));
                auto cone = std::make_unique<btConeTwistConstraint>(a, b, turned, own);
                cone->setLimit(glm::radians(layout.s1), glm::radians(layout.s2),
                               glm::radians(0.5f * (layout.high - layout.low)));
                constraint = std::move(cone);
            }
            // Joints get twice the solver iterations of the world's setting, read from the solver
            // so that the two keep their proportion if it changes.
            constraint->setOverrideNumSolverIterations(2 *
                                                       dynamics.getSolverInfo().m_numIterations);
            // The true turns off collision between the two linked bodies. They start almost
            // touching, with pelvis and spine 0.3 - 0.1 - 0.175 = 0.025 m apart, so contacts would
            // fight the joint as it bends.
            dynamics.addConstraint(constraint.get(), true);
            scene.constraints.push_back(std::move(constraint));
        }
    }
    for (int i = 0; i < kDebris; ++i) {
        scene.AddBody(Box(DebrisSize(i)), 2.0f, DebrisPosition(i));
    }
    for (int i = 0; i < kProjectiles; ++i) {
        btRigidBody& shot = scene.AddBody(std::make_unique<btSphereShape>(kProjectileRadius),
                                          kProjectileMass, ProjectilePosition(i));
        // The sweep starts once a body moves more than 0.045 m in a step, which a shot does at 1.2
        // m. The swept sphere is kept slightly smaller than the shot itself.
        shot.setCcdMotionThreshold(0.9f * kProjectileRadius);
        shot.setCcdSweptSphereRadius(0.9f * kProjectileRadius);
        shot.setLinearVelocity(Bt(kProjectileVelocity));
    }
    // With zero substeps allowed, Bullet advances by exactly the time passed in, as one step, with
    // no leftover time carried between calls.
    dynamics.stepSimulation(kStep, 0, kStep);

    const long allocationsBefore = allocations;
    const Clock::time_point start = Clock::now();
    for (int step = 1; step < kSteps; ++step) {
        dynamics.stepSimulation(kStep, 0, kStep);
    }
    benchmark::ClobberMemory();
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    const double allocated = static_cast<double>(allocations - allocationsBefore) / (kSteps - 1);
    double height = 0.0;
    for (int i = 1; i <= kSettling; ++i) {  // after the ground
        height += scene.bodies[i]->getWorldTransform().getOrigin().y();
    }
    return {elapsed / (kSteps - 1), height / kSettling, scene.dispatcher.getNumManifolds(),
            allocated};
}

}  // namespace

int main() {
    Log::SetQuiet(true);
    // The huge starting time makes the first repeat win, whatever it measures.
    Run ours{1e300, 0.0, 0, 0.0};
    Run raw{1e300, 0.0, 0, 0.0};
    // Alternated, best of each: the machine's noise hits both sides alike.
    for (int r = 0; r < kRepeats; ++r) {
        const Run a = RunOurs();
        const Run b = RunRaw();
        // The whole Run is kept, so the height, manifolds and allocations printed belong to the
        // same repeat as the best time.
        ours = a.microsecondsPerStep < ours.microsecondsPerStep ? a : ours;
        raw = b.microsecondsPerStep < raw.microsecondsPerStep ? b : raw;
    }
    std::printf("scene: %d ragdolls of %d bodies, %d debris boxes, %d projectiles, %d steps\n",
                kRagdolls, kPartCount, kDebris, kProjectiles, kSteps);
    for (const auto& [name, run] : {std::pair{"ours", ours}, std::pair{"raw Bullet", raw}}) {
        std::printf(
            "%s: %.1f us per step, %.2f allocations per step (bodies end %.3f m up on "
            "average, %d manifolds)\n",
            name, run.microsecondsPerStep, run.allocationsPerStep, run.meanHeight, run.manifolds);
    }
    // A ratio of 1.25 means our step took a quarter longer than raw Bullet's. The two times are
    // each side's best and may come from different repeats.
    std::printf("ratio=%.3f\n", ours.microsecondsPerStep / raw.microsecondsPerStep);
    return 0;
}
