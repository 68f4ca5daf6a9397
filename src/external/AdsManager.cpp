/*
 * Carries a rewarded video from request to grant. ShowAdReward stores the reward name in
 * whichRewardSelect, and that one string links the later OnAdsFinish call to the request, keys the
 * analytics timer and labels the reported events. It therefore has to be set before the timer
 * starts and cleared only after the timer has stopped.
 */
#include "external/AdsManager.h"

#include "core/AppValueController.h"
#include "core/LevelManager.h"
#include "core/ManagerInstance.h"
#include "external/GameAnalyticsManager.h"
#include "platform/base/Log.h"
#include "platform/outside/OutsideServices.h"
#include "platform/resources/Fields.h"
#include "ui/UILevelFailed.h"

ObjectRef<AdsManager> AdsManager::Instance;

void AdsManager::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, gameIDAndroid);
    STAGESTRIKE_FIELD(v, Rewarded_Android);
    STAGESTRIKE_FIELD(v, reward2X);
    STAGESTRIKE_FIELD(v, SkıpLevel);
    STAGESTRIKE_FIELD(v, whichRewardSelect);
    STAGESTRIKE_FIELD(v, testMode);
}

void AdsManager::Operations(OperationList& ops) {
    ops.AddString("ShowAdReward", [this](const std::string& name) { ShowAdReward(name); });
}

AdsService& AdsManager::Service() {
    return GetWorld().Subsystem<OutsideServices>().Ads();
}

void AdsManager::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

// A copy that lost the claim in OnCreated stops here, so it neither listens nor initializes the
// service again.
void AdsManager::OnFirstRun() {
    if (Instance.Get() != this) {
        return;
    }
    gameID = gameIDAndroid;
    // The listener is added before Initialize, so an event raised during initialization already
    // reaches it.
    Service().AddListener(*this);
    listening = true;
    Service().Initialize(gameID, testMode);
}

// The service was given a reference to this object, so the object must be taken off its list
// before it goes away; a copy that never listened skips this.
void AdsManager::OnDestroyed() {
    if (listening) {
        Service().RemoveListener(*this);
        listening = false;
    }
}

// Covers both a video that was not ready and one that did not finish, each with an elapsed time of
// 0. It reads whichRewardSelect, so it has to run before the name is cleared.
void AdsManager::ReportFailedShow() {
    if (GameAnalyticsManager* analytics = GameAnalyticsManager::Instance.Get();
        analytics != nullptr) {
        analytics->AnalyticADSTracker(true, AdAction::FailedShow, AdType::RewardedVideo,
                                      whichRewardSelect, 0);
    }
}

void AdsManager::ShowAdReward(const std::string& rewardedName) {
    // Stored before the readiness check because the failure report and the timer key both read it.
    whichRewardSelect = rewardedName;
    if (!Service().IsReady(Rewarded_Android)) {
        // The name stays pending; the next request replaces it.
        ReportFailedShow();
        return;
    }
    Service().Show(Rewarded_Android);
    if (GameAnalyticsManager* analytics = GameAnalyticsManager::Instance.Get();
        analytics != nullptr) {
        analytics->GameAnalyticStartTimer();
    }
}

void AdsManager::OnAdsReady(const std::string&) {}

void AdsManager::OnAdsError(const std::string& message) {
    Log::Info("AdsManager: the advertising service reports: " + message);
}

void AdsManager::OnAdsStart(const std::string&) {}

void AdsManager::OnAdsFinish(const std::string&, AdsShowResult result) {
    // The name is cleared once an outcome is handled, so a second finish call for the same video
    // grants nothing.
    if (whichRewardSelect.empty()) {
        return;
    }
    if (result != AdsShowResult::Finished) {
        ReportFailedShow();
    } else {
        // A substring match: a name such as "Get2x_Menu" also pays, and a name containing both
        // reward words grants both.
        if (whichRewardSelect.find(reward2X) != std::string::npos) {
            if (AppValueController* values = AppValueController::Instance.Get();
                values != nullptr) {
                values->GameMoneyEconomy(values->CurrentLevelWinCoin);
            }
        }
        if (whichRewardSelect.find(SkıpLevel) != std::string::npos) {
            if (LevelManager* levels = LevelManager::Instance.Get(); levels != nullptr) {
                // NextLevel stores the new position before LoadAgain is started below.
                levels->NextLevel();
            }
            // Owned here, so the rebuild runs on when the failure screen goes away.
            if (UILevelFailed* failed = GetWorld().FindComponent<UILevelFailed>();
                failed != nullptr) {
                StartRoutine(failed->LoadAgain());
            }
        }
        int64_t elapsed = 0;
        GameAnalyticsManager* analytics = GameAnalyticsManager::Instance.Get();
        if (analytics != nullptr) {
            // Stops the timer under the key it was started with, which is why the name is still
            // set here.
            elapsed = analytics->GameAnalyticStopTimer();
            analytics->AnalyticADSTracker(true, AdAction::Show, AdType::RewardedVideo,
                                          whichRewardSelect, elapsed);
        }
    }
    // Cleared last; from here on, pausing the application no longer touches a video timer.
    whichRewardSelect.clear();
}
