/*
 * Runs a scene's frame loop and owns its objects. Removal has two steps: Destroy marks and queues,
 * and FlushRemovals later runs the hooks and frees the memory, so raw pointers to doomed objects
 * stay valid in between. Objects sit in one owning vector with an index map beside it, while
 * roots, children and the component lists hold plain pointers that must be dropped before the
 * object is freed. Step drives the passes in a fixed order, and queued work is taken out in
 * batches so that callbacks can queue more.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace {
World* currentWorld = nullptr;
}  // namespace

// The initializer reads currentWorld before the body overwrites it, so worlds stack: with A alive,
// creating B makes B current, and destroying B makes A current again.
World::World() : previousCurrent(currentWorld) {
    currentWorld = this;
}

World::~World() {
    // Routines and tweens stop before the objects they work on go away. Destroy then merely marks
    // and queues the roots; FlushRemovals has to follow, so that the hooks run and the memory is
    // freed while the subsystems still exist.
    routines.StopAll();
    tweens.Clear();
    for (SceneObject* root : std::vector<SceneObject*>(roots)) {
        Destroy(root);
    }
    FlushRemovals();
    // Subsystems go last, newest first: components may have used them while being destroyed.
    for (auto it = subsystemOrder.rbegin(); it != subsystemOrder.rend(); ++it) {
        subsystems.erase(*it);
    }
    // Done last, so that a current world stays current for the hooks that run during its teardown.
    if (currentWorld == this) {
        currentWorld = previousCurrent;
    }
}

World* World::Current() {
    return currentWorld;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& created = *object;
    // The size before push_back is the index the object is about to get; DeleteTree depends on
    // this map matching the vector.
    objectIndex[&created] = objects.size();
    objects.push_back(std::move(object));
    // A parent from another world is passed over and the object becomes a root here. Otherwise it
    // copies the parent's suspension and activity, so an object added to a template under
    // construction is suspended too.
    if (parent != nullptr && &parent->GetWorld() == this) {
        created.parent = parent;
        parent->children.push_back(&created);
        created.hooksSuspended = parent->hooksSuspended;
        created.activeInHierarchy = parent->activeInHierarchy;
    } else {
        AddRoot(created);
    }
    return created;
}

void World::AddRoot(SceneObject& object, int index) {
    // The default of -1 and an index past the end both append: with 3 roots, index 3 inserts at
    // the end and index 4 takes the push_back.
    if (index < 0 || index > static_cast<int>(roots.size())) {
        roots.push_back(&object);
    } else {
        roots.insert(roots.begin() + index, &object);
    }
}

void World::RemoveRoot(SceneObject& object) {
    std::erase(roots, &object);
}

void World::Destroy(SceneObject* object, float delaySeconds) {
    if (object == nullptr || object->beingDestroyed) {
        return;
    }
    // A delayed call marks nothing yet: the object lives on until Step finds the entry due and
    // calls Destroy again without a delay.
    if (delaySeconds > 0.0f) {
        delayedDestroys.push_back({object, time.time + delaySeconds});
        return;
    }
    MarkForRemoval(*object);
    pendingObjectRemovals.push_back(object);
}

// Marks the whole subtree at once, so its routines stop now although the memory stays until
// FlushRemovals. Descendants are not queued themselves; they are reached through the object that
// was.
void World::MarkForRemoval(SceneObject& object) {
    object.beingDestroyed = true;
    for (const auto& component : object.components) {
        component->objectGoing = true;
        component->RefreshCanTick();
        routines.StopOwnedBy(*component);
    }
    for (SceneObject* child : object.children) {
        MarkForRemoval(*child);
    }
}

void World::Destroy(Component* component) {
    if (component == nullptr || component->destroyed) {
        return;
    }
    component->destroyed = true;
    component->RefreshCanTick();
    routines.StopOwnedBy(*component);
    pendingComponentRemovals.push_back(component);
}

void World::MarkSurvivesSceneChange(SceneObject& object) {
    // DestroyNonSurvivingRoots looks at the flag on roots alone, so on a child it would protect
    // nothing.
    if (object.parent != nullptr) {
        object.SetParent(nullptr, true);
    }
    object.survivesSceneChange = true;
}

void World::DestroyNonSurvivingRoots() {
    for (SceneObject* root : std::vector<SceneObject*>(roots)) {
        if (!root->survivesSceneChange) {
            Destroy(root);
        }
    }
}

SceneObject* World::FindObject(std::string_view name) const {
    // Searches in storage order, which DeleteTree's swap can change, so among duplicate names the
    // match is not necessarily the oldest object.
    for (const auto& object : objects) {
        if (object->name == name && !object->beingDestroyed) {
            return object.get();
        }
    }
    return nullptr;
}

void World::RegisterComponent(Component& component) {
    component.creationNumber = nextCreationNumber++;
    // A component added to an object already marked has missed MarkForRemoval, so it picks up the
    // mark here, before RefreshCanTick.
    component.objectGoing = component.owner->beingDestroyed;
    component.RefreshCanTick();
    components.push_back(&component);
    frameTickers.push_back(&component);
    lateTickers.push_back(&component);
}

// Has to run before the components are freed, because the three lists hold raw pointers and the
// test reads the component and its owner. DiscardNow passes false: it marks its own components
// destroyed, and those of other objects awaiting removal stay listed until their flush.
void World::ForgetRemovedComponents(bool withObjectsBeingDestroyed) {
    const auto removed = [withObjectsBeingDestroyed](Component* component) {
        return component->destroyed ||
               (withObjectsBeingDestroyed && component->owner->beingDestroyed);
    };
    std::erase_if(components, removed);
    std::erase_if(frameTickers, removed);
    std::erase_if(lateTickers, removed);
}

void World::QueueFirstRun(Component& component) {
    // Keeps a component that is queued again before its first run from getting two entries.
    if (!component.firstRunQueued) {
        component.firstRunQueued = true;
        pendingFirstRuns.push_back(&component);
    }
}

void World::RunFirstRuns() {
    // First runs may create objects whose components need their first run before any FrameTick;
    // keep going until nothing new is waiting. Components that are disabled wait for enabling.
    std::vector<ObjectRef<Component>> waiting;
    for (int round = 0; !pendingFirstRuns.empty(); ++round) {
        if (round == 1000) {
            Log::Error("World: first runs keep creating components; the rest wait a frame");
            break;
        }
        // The batch is taken out because a first run may queue more while the loop walks it;
        // clear() gives the moved-from vector a definite empty state.
        std::vector<ObjectRef<Component>> batch = std::move(pendingFirstRuns);
        pendingFirstRuns.clear();
        for (const ObjectRef<Component>& ref : batch) {
            Component* component = ref.Get();
            if (component == nullptr || component->destroyed) {
                continue;
            }
            if (component->IsActiveAndEnabled()) {
                component->RunFirstRun();
            } else {
                // Set aside rather than queued again, or one disabled component would keep the
                // loop going up to the round limit.
                waiting.push_back(ref);
            }
        }
    }
    pendingFirstRuns.insert(pendingFirstRuns.begin(), waiting.begin(), waiting.end());
}

void World::RunTicks(bool late) {
    std::vector<Component*>& tickers = late ? lateTickers : frameTickers;
    // Components created by a tick are appended and wait for their first run anyway.
    const size_t count = tickers.size();
    bool someStopped = false;
    for (size_t i = 0; i < count; ++i) {
        // Fetched by index, since an append during a tick may move the vector's storage.
        Component* component = tickers[i];
        if (!component->canTick) {
            continue;
        }
        if (late) {
            component->LateFrameTick();
            // The flag is read after the call, which may have cleared it. Dropping such components
            // waits until the loop is over, because erasing inside it would shift the ones still
            // to come.
            someStopped |= !component->ticksLate;
        } else {
            component->FrameTick();
            someStopped |= !component->ticksEachFrame;
        }
    }
    if (someStopped) {
        std::erase_if(tickers, [late](const Component* component) {
            return late ? !component->ticksLate : !component->ticksEachFrame;
        });
    }
}

World::SystemId World::AddSystem(FramePhase phase, std::function<void()> update) {
    const SystemId id = nextSystemId++;
    systems.push_back({id, phase, std::move(update)});
    return id;
}

void World::RemoveSystem(SystemId id) {
    std::erase_if(systems, [id](const System& system) { return system.id == id; });
}

void World::AddFrameJob(std::function<bool()> job) {
    frameJobs.push_back(std::move(job));
}

void World::RunSystems(FramePhase phase) {
    // The size is read again on each turn, so a system added during the pass for the same phase
    // still runs in it.
    for (size_t i = 0; i < systems.size(); ++i) {
        if (systems[i].phase == phase) {
            // Copy: a system may add or remove systems.
            std::function<void()> update = systems[i].update;
            update();
        }
    }
}

void World::Step(float dt) {
    // One NaN added to the clocks would stay in them for good, so a bad frame time becomes 0.
    if (!std::isfinite(dt) || dt < 0.0f) {
        Log::Error("World: frame time " + std::to_string(dt) + " is not a time; stepping 0");
        dt = 0.0f;
    }
    time.unscaledDeltaTime = dt;
    // With a time scale of 0.5, a dt of 0.02 moves game time by 0.01 and unscaled time by 0.02. A
    // scale of 0 stops game time, and with it the countdown of delayed removals.
    time.deltaTime = dt * time.timeScale;
    time.unscaledTime += dt;
    time.time += time.deltaTime;
    ++time.frameCount;

    if (!frameJobs.empty()) {
        // Moved out so that a job may add another, which then waits for the next frame; unfinished
        // jobs go back into the list.
        std::vector<std::function<bool()>> jobs = std::move(frameJobs);
        frameJobs.clear();
        for (std::function<bool()>& job : jobs) {
            if (!job()) {
                frameJobs.push_back(std::move(job));
            }
        }
    }

    RunSystems(FramePhase::BeforeTick);
    RunFirstRuns();
    RunTicks(false);
    RunTicks(true);
    RunSystems(FramePhase::Physics);
    RunSystems(FramePhase::Animation);
    tweens.Update();
    routines.ResumeReady();

    if (!delayedDestroys.empty()) {
        std::vector<DelayedDestroy> due;
        // An object given a 2 second delay at time 10 is due in the first step whose game time
        // reaches 12. Entries whose object is already gone are dropped.
        std::erase_if(delayedDestroys, [&](const DelayedDestroy& entry) {
            if (!entry.object) {
                return true;
            }
            if (entry.dueTime <= time.time) {
                due.push_back(entry);
                return true;
            }
            return false;
        });
        for (const DelayedDestroy& entry : due) {
            Destroy(entry.object.Get());
        }
    }
    // Comes before Render, so that the objects removed in this frame are gone when it is drawn.
    FlushRemovals();
    RunSystems(FramePhase::Render);
}

void World::FlushRemovals() {
    // OnDestroyed hooks may remove more; loop until the frame is clean.
    for (int round = 0; !pendingObjectRemovals.empty() || !pendingComponentRemovals.empty();
         ++round) {
        std::vector<Component*> doomedComponents = std::move(pendingComponentRemovals);
        pendingComponentRemovals.clear();
        for (Component* component : doomedComponents) {
            if (component->owner->beingDestroyed) {
                continue;  // goes with its object below
            }
            component->RunDestroyed();
        }

        // Taken after the component hooks above, so an object that one of them destroyed is
        // handled in this same round.
        std::vector<SceneObject*> doomedObjects = std::move(pendingObjectRemovals);
        pendingObjectRemovals.clear();
        // Run every hook before anything is freed, so hooks may still look at their neighbours.
        std::vector<SceneObject*> trees;
        for (SceneObject* object : doomedObjects) {
            // A child whose parent goes too is removed with it.
            bool parentGoes = false;
            // The trees must not overlap: if A and its grandchild C were both queued, deleting A
            // would free C, and a second DeleteTree would start from a dangling pointer. Here just
            // A enters trees.
            for (SceneObject* p = object->parent; p != nullptr; p = p->parent) {
                if (std::find(doomedObjects.begin(), doomedObjects.end(), p) !=
                    doomedObjects.end()) {
                    parentGoes = true;
                }
            }
            if (!parentGoes) {
                trees.push_back(object);
            }
        }
        std::function<void(SceneObject&)> runHooks = [&](SceneObject& object) {
            for (size_t i = 0; i < object.components.size(); ++i) {
                // Set before the hook runs, so FindComponents no longer returns this component to
                // it or to later hooks.
                object.components[i]->destroyed = true;
                object.components[i]->RefreshCanTick();
                object.components[i]->RunDestroyed();
            }
            for (size_t i = 0; i < object.children.size(); ++i) {
                runHooks(*object.children[i]);
            }
        };
        for (SceneObject* tree : trees) {
            runHooks(*tree);
        }

        for (Component* component : doomedComponents) {
            if (!component->owner->beingDestroyed) {
                component->destroyed = true;
                component->RefreshCanTick();
            }
        }
        // The list entries must go before the erase and DeleteTree below free the components they
        // point to.
        ForgetRemovedComponents(true);
        for (Component* component : doomedComponents) {
            SceneObject* owner = component->owner;
            if (!owner->beingDestroyed) {
                std::erase_if(owner->components,
                              [component](const auto& c) { return c.get() == component; });
            }
        }
        for (SceneObject* tree : trees) {
            tree->DetachFromParent();
            DeleteTree(*tree);
        }
        // Checked after the work, so rounds 0 to 1001 run before this gives up; what is still
        // queued waits for the next call.
        if (round > 1000) {
            Log::Error("World: removals keep causing removals; giving up for this frame");
            break;
        }
    }
}

void World::DeleteTree(SceneObject& object) {
    for (SceneObject* child : object.children) {
        child->parent = nullptr;
        DeleteTree(*child);
    }
    object.children.clear();
    auto it = objectIndex.find(&object);
    if (it == objectIndex.end()) {
        return;
    }
    const size_t index = it->second;
    objectIndex.erase(it);
    // Swap and pop avoids shifting the vector: with 5 objects and index 1, the object at 4 moves
    // to 1, its map entry is corrected, and the last slot, now holding the doomed object, is
    // popped.
    if (index != objects.size() - 1) {
        std::swap(objects[index], objects.back());
        objectIndex[objects[index].get()] = index;
    }
    objects.pop_back();
}

// Marks the objects that exist now; those created under the tree afterwards copy the flag in
// CreateObject.
void World::SuspendHooks(SceneObject& root) {
    root.hooksSuspended = true;
    for (SceneObject* child : root.children) {
        SuspendHooks(*child);
    }
}

void World::ResumeHooks(SceneObject& root) {
    // Recompute activity silently first: templates set flags on objects whose parents were not
    // yet in place.
    std::function<void(SceneObject&)> resume = [&](SceneObject& object) {
        object.hooksSuspended = false;
        // Worked out from the top down, since a child reads its parent's fresh result: under an
        // inactive root, a child with activeSelf set still ends up inactive.
        object.activeInHierarchy =
            object.activeSelf && (object.parent == nullptr || object.parent->activeInHierarchy);
        for (SceneObject* child : object.children) {
            resume(*child);
        }
    };
    resume(root);
    // Then creation hooks for the whole tree, in tree order, before any enabling hook: a
    // component's OnEnabled may reach into its neighbours.
    std::vector<Component*> order;
    std::function<void(SceneObject&)> collect = [&](SceneObject& object) {
        if (!object.activeInHierarchy) {
            return;
        }
        for (const auto& component : object.components) {
            order.push_back(component.get());
        }
        for (SceneObject* child : object.children) {
            collect(*child);
        }
    };
    collect(root);
    // Held as refs, because a hook may lead to a component being freed before its turn.
    std::vector<ObjectRef<Component>> refs(order.begin(), order.end());
    for (const ObjectRef<Component>& ref : refs) {
        if (Component* component = ref.Get(); component != nullptr) {
            component->RunCreated();
        }
    }
    for (const ObjectRef<Component>& ref : refs) {
        Component* component = ref.Get();
        // Tested only now, because a creation hook may have disabled the component or deactivated
        // its object.
        if (component != nullptr && component->enabled && component->owner->activeInHierarchy) {
            component->RunEnabled();
        }
    }
}

void World::DiscardNow(SceneObject& root) {
    // Only for trees whose hooks never ran (a template that failed half way).
    std::function<void(SceneObject&)> mark = [&](SceneObject& object) {
        object.beingDestroyed = true;
        for (const auto& component : object.components) {
            component->destroyed = true;
            component->RefreshCanTick();
        }
        for (SceneObject* child : object.children) {
            mark(*child);
        }
    };
    // Marking lets ForgetRemovedComponents find the components. Nothing is queued and no hook
    // runs: the tree is freed before this returns, so pointers into it must not be kept.
    mark(root);
    ForgetRemovedComponents(false);
    root.DetachFromParent();
    DeleteTree(root);
}
