#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/GameTime.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TimedRoutine.h"
#include "platform/scene/Tween.h"

// The points of a frame at which engine systems (input, physics, animation, rendering) run.
enum class FramePhase { BeforeTick, Physics, Animation, Render };

// An engine service that lives as long as its world (the physics world, the renderer's scene
// data). Created on first use through World::Subsystem<T>(); destroyed after every object.
class WorldSubsystem {
public:
    virtual ~WorldSubsystem() = default;
};

// Owns every scene object and runs the frame. One World::Step(dt), in order:
//   1. clocks advance (the time scale multiplies dt for game time) and frame jobs run;
//   2. BeforeTick systems (pointer input);
//   3. pending first runs, including those of components created by other first runs;
//   4. FrameTick of every active, enabled component that has had its first run;
//   5. LateFrameTick likewise;
//   6. Physics systems (fixed steps with contact and trigger notifications);
//   7. Animation systems (clips and their events);
//   8. tweens;
//   9. routines whose waits have ended;
//  10. delayed removals that are due, then every removal of the frame;
//  11. Render systems.
// Objects and components created during a phase get their first run at the next step 3.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently created world that is still alive.
    static World* Current();

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Removal takes effect at the end of the frame (or after the delay, in game time).
    void Destroy(SceneObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    // Keeps a root object alive across scene loads (moves it to the root first).
    void MarkSurvivesSceneChange(SceneObject& object);
    // Removes every root that does not survive scene changes, at the end of the frame.
    void DestroyNonSurvivingRoots();

    void Step(float dt);
    // Applies every pending removal now (end of frame, teardown).
    void FlushRemovals();

    GameTime& Time() { return time; }
    const GameTime& Time() const { return time; }
    // Whether anyone may see this world's frames; false when it runs without drawing (headless
    // without pictures, the level check, benchmarks). Work that only shows, such as placing the
    // crosshair, may be left out then; nothing the play depends on may be.
    bool Seen() const { return seen; }
    void SetSeen(bool value) { seen = value; }
    RoutineScheduler& Routines() { return routines; }
    TweenRunner& Tweens() { return tweens; }

    const std::vector<SceneObject*>& Roots() const { return roots; }
    size_t ObjectCount() const { return objects.size(); }

    // Every live component of a type, in creation order.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Component* component : components) {
            if (component->destroyed || (!includeInactive && !component->IsActiveAndEnabled())) {
                continue;
            }
            if (auto* typed = ComponentCast<T>(component); typed != nullptr) {
                found.push_back(typed);
            }
        }
        return found;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Component* component : components) {
            if (component->destroyed || (!includeInactive && !component->IsActiveAndEnabled())) {
                continue;
            }
            if (auto* typed = ComponentCast<T>(component); typed != nullptr) {
                return typed;
            }
        }
        return nullptr;
    }
    SceneObject* FindObject(std::string_view name) const;

    // Engine systems hook into the frame here.
    using SystemId = int;
    SystemId AddSystem(FramePhase phase, std::function<void()> update);
    void RemoveSystem(SystemId id);
    // Runs at the start of every frame until it returns true (asynchronous loads).
    void AddFrameJob(std::function<bool()> job);

    template <class T>
    T& Subsystem() {
        auto it = subsystems.find(typeid(T));
        if (it == subsystems.end()) {
            auto created = std::make_unique<T>(*this);
            T& result = *created;
            subsystemOrder.push_back(typeid(T));
            subsystems.emplace(typeid(T), std::move(created));
            return result;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSubsystem() const {
        auto it = subsystems.find(typeid(T));
        return it == subsystems.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // While a template is being built its components are created without hooks; the builder
    // then runs them for the whole tree at once (or discards the tree on failure).
    void SuspendHooks(SceneObject& root);
    void ResumeHooks(SceneObject& root);
    void DiscardNow(SceneObject& root);

private:
    friend class SceneObject;
    friend class Component;

    void RegisterComponent(Component& component);
    void QueueFirstRun(Component& component);
    void RunFirstRuns();
    void RunTicks(bool late);
    void ForgetRemovedComponents(bool withObjectsBeingDestroyed);
    void RunSystems(FramePhase phase);
    void MarkForRemoval(SceneObject& object);
    void RemoveRoot(SceneObject& object);
    void AddRoot(SceneObject& object, int index = -1);
    void DeleteTree(SceneObject& object);

    struct System {
        SystemId id;
        FramePhase phase;
        std::function<void()> update;
    };
    struct DelayedDestroy {
        ObjectRef<SceneObject> object;
        double dueTime;
    };

    GameTime time;
    RoutineScheduler routines{*this};
    TweenRunner tweens{*this};

    std::vector<std::unique_ptr<SceneObject>> objects;  // every object; index kept in the map
    std::unordered_map<const SceneObject*, size_t> objectIndex;
    std::vector<SceneObject*> roots;
    std::vector<Component*> components;
    // Those whose FrameTick or LateFrameTick does something, in creation order.
    std::vector<Component*> frameTickers;
    std::vector<Component*> lateTickers;
    std::vector<ObjectRef<Component>> pendingFirstRuns;
    std::vector<SceneObject*> pendingObjectRemovals;
    std::vector<Component*> pendingComponentRemovals;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<System> systems;
    std::vector<std::function<bool()>> frameJobs;
    SystemId nextSystemId = 1;
    uint64_t nextCreationNumber = 1;
    bool seen = true;

    std::unordered_map<std::type_index, std::unique_ptr<WorldSubsystem>> subsystems;
    std::vector<std::type_index> subsystemOrder;
    World* previousCurrent = nullptr;
};
