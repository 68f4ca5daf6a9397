/*
 * Plays the part of an ad network with two countdowns: one until a video is available, one while
 * it is shown. Update, run by the world before each tick, drives both. Show uses up the fill and
 * starts the video; Finish ends it and starts the next fill delay. One fill serves whichever
 * placement is shown first, since readiness is a single flag and not kept per placement. Every
 * listener call goes through Notify.
 */
#include "platform/outside/LocalAds.h"

#include <algorithm>

#include "platform/base/Log.h"

LocalAds::LocalAds(World& w, Settings s) : world(w), settings(s) {
    system = world.AddSystem(FramePhase::BeforeTick, [this] { Update(); });
}

// The registered system captures this, so it must be removed before the object is gone.
LocalAds::~LocalAds() {
    world.RemoveSystem(system);
}

void LocalAds::AddListener(AdsListener& listener) {
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end()) {
        listeners.push_back(&listener);
    }
}

void LocalAds::RemoveListener(AdsListener& listener) {
    std::erase(listeners, &listener);
}

void LocalAds::Initialize(const std::string& gameId, bool test) {
    if (initialized) {
        return;
    }
    // The service stays uninitialised here, so a later call with an identifier can still succeed.
    // After a success, further calls change nothing, not even the test mode.
    if (gameId.empty()) {
        Log::Error("Ads: no game identifier given; the service stays uninitialised");
        Notify([&](AdsListener& listener) { listener.OnAdsError("no game identifier"); });
        return;
    }
    initialized = true;
    testMode = test;
    fillSecondsLeft = settings.fillDelaySeconds;
    Log::Info(std::string("Ads: initialised") + (test ? " in test mode" : "") +
              (settings.fillAvailable ? "" : "; no videos will be available"));
}

// Walks a copy, since the callbacks may change the real list. Each pointer is looked up in the
// real list before it is used, so a removed listener is not touched. One added during the round is
// not in the copy and first hears the next notification.
void LocalAds::Notify(const std::function<void(AdsListener&)>& tell) {
    // A listener may remove another (or itself) while being told; removed ones hear no more.
    for (AdsListener* listener : std::vector<AdsListener*>(listeners)) {
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) {
            tell(*listener);
        }
    }
}

void LocalAds::Remember(const std::string& placementId) {
    if (!placementId.empty() && std::find(knownPlacements.begin(), knownPlacements.end(),
                                          placementId) == knownPlacements.end()) {
        knownPlacements.push_back(placementId);
    }
}

// Asking also registers the placement, even before Initialize, so that Update can announce it when
// a fill arrives.
bool LocalAds::IsReady(const std::string& placementId) {
    Remember(placementId);
    return initialized && filled && !showing && !placementId.empty();
}

void LocalAds::Show(const std::string& placementId) {
    // A refused request still ends with OnAdsFinish, after the error, so a caller waiting for the
    // end of the video is not left hanging.
    if (!IsReady(placementId)) {
        Notify([&](AdsListener& listener) {
            listener.OnAdsError("placement " + placementId + " is not ready");
        });
        Notify([&](AdsListener& listener) {
            listener.OnAdsFinish(placementId, AdsShowResult::Failed);
        });
        return;
    }
    showing = true;
    filled = false;
    showingPlacement = placementId;
    secondsLeft = settings.videoSeconds;
    Notify([&](AdsListener& listener) { listener.OnAdsStart(placementId); });
}

void LocalAds::Close() {
    if (showing) {
        // Closing with 0.1 seconds left still counts as skipped.
        Finish(secondsLeft > 0.0f ? AdsShowResult::Skipped : AdsShowResult::Finished);
    }
}

void LocalAds::Finish(AdsShowResult result) {
    // Copied because the field is cleared before the listeners are told. By the time they hear of
    // the end, IsShowing is already false and the next fill delay is set.
    const std::string placement = showingPlacement;
    showing = false;
    showingPlacement.clear();
    secondsLeft = 0.0f;
    fillSecondsLeft = settings.fillDelaySeconds;
    Notify([&](AdsListener& listener) { listener.OnAdsFinish(placement, result); });
}

void LocalAds::Update() {
    const float dt = world.Time().unscaledDeltaTime;
    if (showing) {
        // Held at zero so that the overlay never reads a negative time. With 5 seconds and frames
        // of 0.25, the twentieth update finishes the video.
        secondsLeft = std::max(0.0f, secondsLeft - dt);
        if (secondsLeft <= 0.0f) {
            Finish(AdsShowResult::Finished);
        }
        // The fill delay does not run during a video, nor in the update that ends it; it starts
        // counting with the next one.
        return;
    }
    if (!initialized || filled || !settings.fillAvailable) {
        return;
    }
    fillSecondsLeft -= dt;
    if (fillSecondsLeft <= 0.0f) {
        // Set before the announcement, so a listener may call Show from within OnAdsReady.
        filled = true;
        // A copy, because a listener that asks about a new placement makes the list grow during
        // the loop.
        for (const std::string& placement : std::vector<std::string>(knownPlacements)) {
            Notify([&](AdsListener& listener) { listener.OnAdsReady(placement); });
        }
    }
}
