/*
 * Runs a component's lifecycle hooks behind flags, so that repeated requests to create, enable or
 * disable it do not repeat a hook. SceneObject drives these steps when an object is built or
 * changes activity, and SetEnabled when the component itself is switched; enabledNotified keeps
 * OnEnabled and OnDisabled in pairs across both.
 */
#include "platform/scene/Component.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

World& Component::GetWorld() const {
    return owner->GetWorld();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && created && !destroyed && owner->ActiveInHierarchy() &&
           !owner->IsBeingDestroyed();
}

bool Component::IsBeingDestroyed() const {
    return destroyed || owner->IsBeingDestroyed();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    // Comes before the early return because ticking must follow the switch even when no hook is
    // due.
    RefreshCanTick();
    if (!created || owner->hooksSuspended || !owner->ActiveInHierarchy()) {
        return;
    }
    if (enabled) {
        RunEnabled();
    } else {
        RunDisabled();
    }
}

RoutineHandle Component::StartRoutine(TimedRoutine routine) {
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopOwnedBy(*this);
}

bool Component::HasOperation(std::string_view operation) {
    // The list is built on first use and kept, so Operations() runs once per component.
    if (!operations) {
        operations = std::make_unique<OperationList>();
        Operations(*operations);
    }
    return operations->Find(operation) != nullptr;
}

bool Component::Invoke(std::string_view operation, const OperationArgument& argument) {
    if (!HasOperation(operation)) {
        Log::Error(owner->Name() + ": " + std::string(TypeName()) + " has no operation '" +
                   std::string(operation) + "'; list it in its Operations()");
        return false;
    }
    (*operations->Find(operation))(argument);
    return true;
}

void Component::RunCreated() {
    if (created || destroyed) {
        return;
    }
    created = true;
    GetWorld().QueueFirstRun(*this);
    OnCreated();
}

void Component::RunEnabled() {
    if (enabledNotified || destroyed || !created) {
        return;
    }
    // Set before the hook: if OnEnabled disables the component, RunDisabled sees the flag and
    // OnDisabled still follows.
    enabledNotified = true;
    RefreshCanTick();
    OnEnabled();
}

void Component::RunDisabled() {
    if (!enabledNotified) {
        return;
    }
    enabledNotified = false;
    RefreshCanTick();
    OnDisabled();
}

void Component::RunFirstRun() {
    if (firstRunDone) {
        return;
    }
    firstRunDone = true;
    RefreshCanTick();
    OnFirstRun();
}

void Component::RunDestroyed() {
    // OnDisabled comes before OnDestroyed; a component that was never created gets neither.
    RunDisabled();
    if (created) {
        OnDestroyed();
    }
}
