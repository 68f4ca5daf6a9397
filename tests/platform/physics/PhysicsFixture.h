/*
 * Gives physics tests a world that advances in whole fixed steps, along with helpers to build
 * bodies, find their components and compare vectors. A test makes its objects, advances the world
 * by steps or seconds and then reads poses or a contact log attached to an object. The helpers
 * that fetch a body or collider rely on the factories having added one.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Contact.h"
#include "support/WorldFixture.h"

// Records every contact and trigger entry its object hears, in order.
class ContactLog : public Component {
public:
    STAGESTRIKE_COMPONENT(ContactLog)

    struct Heard {
        // The pointers are not owned and go stale once the objects they name are destroyed.
        Collider* otherCollider;
        RigidBody* otherBody;
        SceneObject* otherObject;
        glm::vec3 point;
        glm::vec3 normal;
        double time;
    };

    void OnContact(const Contact& contact) override {
        contacts.push_back({contact.otherCollider, contact.otherBody, contact.otherObject,
                            contact.point, contact.normal, GetWorld().Time().time});
    }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }

    std::vector<Heard> contacts;
    std::vector<Collider*> triggers;
};

// The tolerance applies to each axis separately. A tolerance of 0 demands equal values.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A world whose frames are one fixed step long, with factories for the usual bodies.
class PhysicsFixture : public WorldFixture {
public:
    static constexpr float kStep = 0.02f;  // the default fixed step, seconds

protected:
    PhysicsWorld& Physics() { return world->Subsystem<PhysicsWorld>(); }

    // Frames of exactly one fixed step each.
    void Steps(int count) { Step(count, kStep); }
    // Adding a half rounds to the nearest step. Without it, a quotient such as 24.999 would be cut
    // down to 24 when 0.5 s should give 25.
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

    // A box; static when mass is 0.
    SceneObject& MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                         float mass = 0.0f, SceneObject* parent = nullptr) {
        SceneObject& object = Create(name, parent);
        object.SetPosition(position);
        // A massless box gets no RigidBody at all, so Body() must not be called on it.
        if (mass > 0.0f) {
            object.AddComponent<RigidBody>().SetMass(mass);
        }
        object.AddComponent<BoxCollider>().SetSize(size);
        return object;
    }

    SceneObject& MakeSphere(const std::string& name, const glm::vec3& position, float radius,
                            float mass = 0.0f, SceneObject* parent = nullptr) {
        SceneObject& object = Create(name, parent);
        object.SetPosition(position);
        if (mass > 0.0f) {
            object.AddComponent<RigidBody>().SetMass(mass);
        }
        // Comes after the body, as in MakeBox, so a dynamic object already has its RigidBody when
        // the collider arrives.
        object.AddComponent<SphereCollider>().SetRadius(radius);
        return object;
    }

    // A static slab whose top face is the plane y = 0.
    SceneObject& MakeGround() {
        // Centre -0.5 plus half the height of 1 puts the top at 0.
        return MakeBox("Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
    }

    static RigidBody& Body(SceneObject& object) { return *object.GetComponent<RigidBody>(); }
    // Asks for the base type, so it works for boxes and spheres alike.
    static Collider& ColliderOf(SceneObject& object) { return *object.GetComponent<Collider>(); }
};
