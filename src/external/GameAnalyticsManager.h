#pragma once

#include <cstdint>
#include <string>

#include "platform/device/AppLifecycle.h"
#include "platform/scene/Component.h"
#include "platform/outside/AnalyticsService.h"

// The game's glue to the analytics service: starts it with the player's identifier and turns
// game facts into its events. The one timer it runs measures a rewarded video and is keyed by
// the reward pending in AdsManager.
class GameAnalyticsManager : public Component {
public:
    STAGESTRIKE_COMPONENT(GameAnalyticsManager)

    static ObjectRef<GameAnalyticsManager> Instance;

    void Operations(OperationList& ops) override;

    // A progression event whose progression is the level number in decimal.
    void AnaliticPlayerProgression(ProgressionStatus status, int GameLevel);
    // elapsedTime in milliseconds; only rewarded ads carry it.
    void AnalyticADSTracker(bool rewardedADActive, AdAction action, AdType adType,
                            const std::string& AdID, int64_t elapsedTime);
    void GameAnalyticStartTimer();
    int64_t GameAnalyticStopTimer();
    // A design event, for screen controls.
    void AnalyticDiscover(const std::string& name);

protected:
    void OnCreated() override;

private:
    void OnApplicationPause(bool paused);
    AnalyticsService& Service();

    AppLifecycle::Subscription pauseSubscription;
};
