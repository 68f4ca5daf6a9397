#pragma once

#include <string>

// How a shown video ended.
enum class AdsShowResult { Failed, Skipped, Finished };

// What the advertising service tells the game. Notifications arrive on the main thread.
class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsError(const std::string& message) = 0;
    virtual void OnAdsStart(const std::string& placementId) = 0;
    // Once per video that was shown, or asked to be shown and could not be.
    virtual void OnAdsFinish(const std::string& placementId, AdsShowResult result) = 0;
};

// The advertising service: full-screen videos by placement.
class AdsService {
public:
    virtual ~AdsService() = default;

    // A listener stays registered until removed; remove it before it goes away.
    virtual void AddListener(AdsListener& listener) = 0;
    virtual void RemoveListener(AdsListener& listener) = 0;

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    // Whether a video of the placement can be shown now.
    virtual bool IsReady(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId) = 0;

    // The network's name, as the analytics service records it with ad events.
    virtual std::string NetworkName() const = 0;
};
