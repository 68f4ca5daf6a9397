/*
 * Creates each local backend when it is first asked for and returns the same one from then on.
 * Configure should come before that first use, because a backend reads its settings only when it
 * is built. Analytics and social share one file object, so both write to the same record under the
 * same user.
 */
#include "platform/outside/OutsideServices.h"

#include "platform/base/Log.h"
#include "platform/outside/AnalyticsFile.h"
#include "platform/outside/LocalAds.h"
#include "platform/outside/LocalAnalytics.h"
#include "platform/outside/LocalSocial.h"

OutsideServices::OutsideServices(World& w) : world(w) {}

// Defined here because the header only declares the backend types, and unique_ptr needs them
// complete to delete them.
OutsideServices::~OutsideServices() = default;

void OutsideServices::Configure(const LocalServiceSettings& s) {
    // Only a setting that differs from what a running service was built with is reported;
    // repeating the same values stays quiet.
    const bool lateForFile = file && s.dataDirectory != settings.dataDirectory;
    const bool lateForAds = ads && s.adsAvailable != settings.adsAvailable;
    if (lateForFile || lateForAds) {
        Log::Error(
            "OutsideServices: configured after the services started; the new settings "
            "apply only to services not yet in use");
    }
    settings = s;
}

AnalyticsFile& OutsideServices::File() {
    if (!file) {
        file = std::make_shared<AnalyticsFile>(settings.dataDirectory);
    }
    return *file;
}

LocalAds& OutsideServices::LocalAdsBackend() {
    if (!ads) {
        LocalAds::Settings adsSettings;
        // Only availability comes from outside; the fill delay and video length keep their
        // defaults of 1 and 5 seconds.
        adsSettings.fillAvailable = settings.adsAvailable;
        ads = std::make_unique<LocalAds>(world, adsSettings);
    }
    return *ads;
}

LocalAnalytics& OutsideServices::LocalAnalyticsBackend() {
    if (!analytics) {
        // Called for its effect: it makes sure the shared pointer is set before it is handed over
        // on the next line.
        File();
        analytics = std::make_unique<LocalAnalytics>(file, settings.analyticsClock);
    }
    return *analytics;
}

LocalSocial& OutsideServices::LocalSocialBackend() {
    if (!social) {
        File();
        social = std::make_unique<LocalSocial>(world, file);
    }
    return *social;
}

AdsService& OutsideServices::Ads() {
    return LocalAdsBackend();
}
AnalyticsService& OutsideServices::Analytics() {
    return LocalAnalyticsBackend();
}
SocialService& OutsideServices::Social() {
    return LocalSocialBackend();
}
