/*
 * Stands in for a social SDK whose initialisation completes later, through a job given to the
 * world. Until that job has run, ActivateApp records nothing. The visibility callback is kept at
 * once, so SetGameShown can reach it before completion.
 */
#include "platform/outside/LocalSocial.h"

#include "platform/base/Log.h"

LocalSocial::LocalSocial(World& w, std::shared_ptr<AnalyticsFile> f)
    : world(w), file(std::move(f)) {}

void LocalSocial::Initialize(std::function<void()> onComplete,
                             std::function<void(bool)> onVisibility) {
    // Both flags are needed: one covers the wait for the job, the other the time after it.
    if (initialized || initializing) {
        Log::Error("Social: initialise was called again; the first call stands");
        return;
    }
    initializing = true;
    visibility = std::move(onVisibility);
    // The job holds a bare this and may outlive the object. The weak pointer expires with the
    // object, so the job can tell before it touches a member.
    std::weak_ptr<bool> living = alive;
    world.AddFrameJob([this, living, complete = std::move(onComplete)] {
        if (living.expired()) {
            return true;
        }
        initializing = false;
        // Set before the callback runs, so that it can already call ActivateApp.
        initialized = true;
        if (complete) {
            complete();
        }
        return true;
    });
}

void LocalSocial::ActivateApp() {
    if (!initialized) {
        Log::Error("Social: app activation before initialisation; not recorded");
        return;
    }
    file->Append("app_activation", nlohmann::ordered_json::object());
}

void LocalSocial::SetGameShown(bool shown) {
    if (visibility) {
        visibility(shown);
    }
}
