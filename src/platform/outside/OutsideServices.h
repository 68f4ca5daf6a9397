#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/World.h"
#include "platform/outside/AdsService.h"
#include "platform/outside/AnalyticsService.h"
#include "platform/outside/SocialService.h"

class AnalyticsFile;
class LocalAds;
class LocalAnalytics;
class LocalSocial;

// How the local backends are set up for a run.
struct LocalServiceSettings {
    std::string dataDirectory;                // analytics.jsonl goes here; empty keeps no record
    bool adsAvailable = true;                 // false: rewarded videos never become ready
    std::function<int64_t()> analyticsClock;  // milliseconds for timers; steady clock if empty
};

// The outside services of one world: advertising, analytics and the social SDK. On this machine
// they are the local backends, which start on first use with the settings given before.
class OutsideServices final : public WorldSubsystem {
public:
    explicit OutsideServices(World& world);
    ~OutsideServices() override;

    // Takes effect for the backends that have not started yet.
    void Configure(const LocalServiceSettings& settings);
    const LocalServiceSettings& Settings() const { return settings; }

    AdsService& Ads();
    AnalyticsService& Analytics();
    SocialService& Social();

    // The local backends themselves, for the ads overlay and for tests.
    LocalAds& LocalAdsBackend();
    LocalAnalytics& LocalAnalyticsBackend();
    LocalSocial& LocalSocialBackend();

private:
    AnalyticsFile& File();

    World& world;
    LocalServiceSettings settings;
    std::shared_ptr<AnalyticsFile> file;
    std::unique_ptr<LocalAds> ads;
    std::unique_ptr<LocalAnalytics> analytics;
    std::unique_ptr<LocalSocial> social;
};
