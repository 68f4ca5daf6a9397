#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "platform/outside/AdsService.h"

// The advertising service of this machine: a rewarded "video" is a full-screen overlay with a
// countdown and a close button. After initialising, every placement becomes ready once a short
// fill delay has passed; watching the countdown to its end reports finished, closing early
// reports skipped, and the next video fills after the same delay. When a fill arrives, the
// listeners hear OnAdsReady for every placement the game has asked about so far. Without fill (the
// game's
// --ads unavailable) nothing ever becomes ready. Times run on real time, so a frozen game still
// plays the video; the overlay pauses nothing else.
class LocalAds final : public AdsService {
public:
    struct Settings {
        bool fillAvailable = true;
        float fillDelaySeconds = 1.0f;  // from initialising, and after each video, to ready
        float videoSeconds = 5.0f;      // length of the countdown
    };

    LocalAds(World& world, Settings settings);
    ~LocalAds() override;
    LocalAds(const LocalAds&) = delete;
    LocalAds& operator=(const LocalAds&) = delete;

    void AddListener(AdsListener& listener) override;
    void RemoveListener(AdsListener& listener) override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized; }
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId) override;
    std::string NetworkName() const override { return "local"; }

    // What the overlay shows.
    bool IsShowing() const { return showing; }
    const std::string& ShowingPlacement() const { return showingPlacement; }
    float SecondsLeft() const { return secondsLeft; }
    bool TestMode() const { return testMode; }
    // The overlay's close button: before the countdown ends the video counts as skipped.
    void Close();

private:
    void Update();
    void Notify(const std::function<void(AdsListener&)>& tell);
    void Remember(const std::string& placementId);
    void Finish(AdsShowResult result);

    World& world;
    Settings settings;
    World::SystemId system = 0;
    std::vector<AdsListener*> listeners;
    std::vector<std::string> knownPlacements;
    bool initialized = false;
    bool testMode = false;
    bool filled = false;
    float fillSecondsLeft = 0.0f;
    bool showing = false;
    std::string showingPlacement;
    float secondsLeft = 0.0f;
};
