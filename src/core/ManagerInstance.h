#pragma once

#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

// The rule every manager created at start-up follows in its creation step: the first one becomes
// the live instance and its object survives scene changes; a later copy (a reloaded start scene
// brings its managers again) removes its own object. Returns false for such a copy, which then
// does nothing more.
template <class T>
bool ClaimManagerInstance(ObjectRef<T>& instance, T& self) {
    T* live = instance.Get();
    if (live != nullptr && live != &self && !live->IsBeingDestroyed()) {
        self.GetWorld().Destroy(&self.Object());
        return false;
    }
    instance = &self;
    self.GetWorld().MarkSurvivesSceneChange(self.Object());
    return true;
}
