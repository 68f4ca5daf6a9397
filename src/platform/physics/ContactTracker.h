#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

class btCollisionDispatcher;
class Collider;
class PhysicsWorld;

// Turns Bullet's contact manifolds into notifications that a touch began. A pair of colliders
// is reported once when it starts touching, and again only after a step in which it had no
// contact point at all; Bullet keeps points a little beyond the surface, so a body resting on
// the ground does not flicker between touching and not.
class ContactTracker {
public:
    // Points closer than this count as touching, metres.
    static constexpr float kTouchDistance = 0.005f;

    // After a step: records the pairs touching now and queues a notification for each that
    // began. Reuses its buffers, so a steady scene allocates nothing.
    void Collect(const PhysicsWorld& physics, btCollisionDispatcher& dispatcher);
    // Calls OnContact or OnTriggerEnter on the components of both sides: those of each
    // collider's object and, when it is another object, those of its rigid body's object. A
    // pair whose collider left the world during an earlier notification is skipped.
    void Deliver();

private:
    struct Begin {
        uint64_t key;
        Collider* a;
        Collider* b;
        glm::vec3 point;
        glm::vec3 normalOnB;  // from b towards a
        bool trigger;
    };

    static uint64_t Key(const Collider& a, const Collider& b);
    static void Notify(Collider& self, Collider& other, const Begin& begin, bool selfIsA);

    std::vector<uint64_t> touching;  // sorted pair keys touching after the last step
    std::vector<uint64_t> next;
    std::vector<Begin> begins;
};
