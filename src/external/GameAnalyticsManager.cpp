#include "external/GameAnalyticsManager.h"

#include "core/AppValueController.h"
#include "core/ManagerInstance.h"
#include "external/AdsManager.h"
#include "platform/device/DeviceIdentity.h"
#include "platform/outside/OutsideServices.h"

ObjectRef<GameAnalyticsManager> GameAnalyticsManager::Instance;

namespace {

// The key of the rewarded-video timer: the reward pending in AdsManager, empty when none.
std::string PendingReward() {
    AdsManager* ads = AdsManager::Instance.Get();
    return ads != nullptr ? ads->whichRewardSelect : std::string();
}

}  // namespace

AnalyticsService& GameAnalyticsManager::Service() {
    return GetWorld().Subsystem<OutsideServices>().Analytics();
}

void GameAnalyticsManager::Operations(OperationList& ops) {
    ops.AddString("AnalyticDiscover", [this](const std::string& name) { AnalyticDiscover(name); });
}

void GameAnalyticsManager::OnCreated() {
    if (!ClaimManagerInstance(Instance, *this)) {
        return;
    }
    // At this point of start-up the player record has not been loaded yet, so the configured
    // identifier is usually empty; the device's own identifier, which the record is about to
    // receive, keeps every event of the launch under the same user.
    std::string user;
    if (AppValueController* values = AppValueController::Instance.Get(); values != nullptr) {
        user = values->playerData.DeviceID;
    }
    if (user.empty()) {
        user = GetWorld().Subsystem<DeviceIdentity>().UniqueIdentifier();
    }
    Service().SetCustomId(user.empty() ? "unknown" : user);
    Service().Initialize();
    pauseSubscription = AppLifecycle::Subscription(
        GetWorld().Subsystem<AppLifecycle>(), [this](bool paused) { OnApplicationPause(paused); });
}

void GameAnalyticsManager::AnaliticPlayerProgression(ProgressionStatus status, int GameLevel) {
    Service().ProgressionEvent(status, std::to_string(GameLevel));
}

void GameAnalyticsManager::AnalyticADSTracker(bool rewardedADActive, AdAction action, AdType adType,
                                              const std::string& AdID, int64_t elapsedTime) {
    const std::string network = GetWorld().Subsystem<OutsideServices>().Ads().NetworkName();
    if (rewardedADActive) {
        Service().AdEvent(action, adType, network, AdID, elapsedTime);
    } else {
        Service().AdEvent(action, adType, network, AdID);
    }
}

void GameAnalyticsManager::GameAnalyticStartTimer() {
    Service().StartTimer(PendingReward());
}

int64_t GameAnalyticsManager::GameAnalyticStopTimer() {
    return Service().StopTimer(PendingReward());
}

void GameAnalyticsManager::AnalyticDiscover(const std::string& name) {
    Service().DesignEvent(name);
}

void GameAnalyticsManager::OnApplicationPause(bool paused) {
    const std::string key = PendingReward();
    if (key.empty()) {
        return;
    }
    if (paused) {
        Service().PauseTimer(key);
    } else {
        Service().ResumeTimer(key);
    }
}
