#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/Contact.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Operations.h"
#include "platform/scene/TimedRoutine.h"
#include "platform/scene/Trackable.h"

class Collider;
class FieldVisitor;
class SceneObject;
class World;

// Declares a component's registered type name. Put it in the public part of the class.
#define STAGESTRIKE_COMPONENT(Type)                           \
    static constexpr std::string_view StaticTypeName = #Type; \
    std::string_view TypeName() const override {              \
        return StaticTypeName;                                \
    }

// Behaviour attached to a scene object. The lifecycle, in order:
//   OnCreated    once, inside the call that creates the object (deferred until the object is
//                first active in the hierarchy, if it is created inactive);
//   OnEnabled    each time it becomes enabled and active in the hierarchy;
//   OnFirstRun   once, after the creating call has returned and before the first FrameTick;
//   FrameTick, LateFrameTick   every frame while active and enabled;
//   OnContact, OnTriggerEnter  during the physics step, while active;
//   OnDisabled   each time it stops being enabled and active;
//   OnDestroyed  once, when the object or the component is removed at the end of a frame.
class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    virtual std::string_view TypeName() const = 0;

    // Lists the configured fields once, for templates, records and inspection.
    virtual void Fields(FieldVisitor&) {}

    // Lists the operations that animation events and buttons may call by name.
    virtual void Operations(OperationList&) {}

    // Calls a registered operation; false (and an error line) when there is none of that name.
    bool Invoke(std::string_view operation, const OperationArgument& argument = {});
    bool HasOperation(std::string_view operation);

    SceneObject& Object() const { return *owner; }
    World& GetWorld() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    // Removed this frame (itself or its object), or already gone.
    bool IsBeingDestroyed() const;

    // Starts a routine owned by this component: it runs at once up to its first wait, and ends
    // when this component's object is destroyed or deactivated.
    RoutineHandle StartRoutine(TimedRoutine routine);
    void StopAllRoutines();

    bool HasFirstRun() const { return firstRunDone; }
    // Rises with every component a world creates: lists sorted by it keep creation order.
    uint64_t CreationNumber() const { return creationNumber; }

protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnFirstRun() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

public:
    // The base versions do nothing and tell the world so: it then stops calling them for this
    // component, and the frame loop costs only what really ticks.
    virtual void FrameTick() { ticksEachFrame = false; }
    virtual void LateFrameTick() { ticksLate = false; }
    virtual void OnContact(const Contact&) {}
    virtual void OnTriggerEnter(Collider&) {}

private:
    friend class SceneObject;
    friend class World;

    void RunCreated();
    void RunEnabled();
    void RunDisabled();
    void RunFirstRun();
    void RunDestroyed();
    // Called after any of the five flags below it changes.
    void RefreshCanTick() {
        canTick = firstRunDone && enabled && enabledNotified && !destroyed && !objectGoing;
    }

    SceneObject* owner = nullptr;
    uint64_t creationNumber = 0;
    bool enabled = true;
    bool created = false;
    bool enabledNotified = false;  // OnEnabled has run without a matching OnDisabled
    bool firstRunDone = false;
    bool firstRunQueued = false;
    bool destroyed = false;
    bool objectGoing = false;  // its object is being destroyed
    // Whether the frame loop ticks it, kept in one flag: its first run is done, it is enabled
    // and its enabled hooks have run and not been undone, and nothing removes it.
    bool canTick = false;
    bool ticksEachFrame = true;
    bool ticksLate = true;
    std::unique_ptr<OperationList> operations;
};

// A component as a type of its own, or null: dynamic_cast, except that a component class that
// nothing derives from (final) is told by its type alone, which spares the walk up the class
// tree that looking components up by type would otherwise pay for every component it passes.
template <class T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        return component != nullptr && typeid(*component) == typeid(T) ? static_cast<T*>(component)
                                                                       : nullptr;
    } else {
        return dynamic_cast<T*>(component);
    }
}
template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}
