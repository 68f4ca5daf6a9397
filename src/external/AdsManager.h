#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/outside/AdsService.h"

// The game's glue to the advertising service for rewarded videos. A video is requested for a
// named reward; when it has been watched to the end the reward is granted here: "Get2x" pays the
// level's win coins once more, "SkıpLevel" skips the failed level. Every request and outcome is
// reported to analytics, which also times the video.
class AdsManager : public Component, public AdsListener {
public:
    STAGESTRIKE_COMPONENT(AdsManager)

    static ObjectRef<AdsManager> Instance;

    std::string gameIDAndroid;  // the identifier the advertising service knows the game by
    std::string Rewarded_Android = "Rewarded_Android";  // placement of the rewarded video
    std::string reward2X = "Get2x";
    std::string SkıpLevel = "SkıpLevel";  // with a dotless i
    std::string whichRewardSelect;        // reward of the pending video; empty when none
    bool testMode = false;

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void ShowAdReward(const std::string& rewardedName);

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, AdsShowResult result) override;

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnDestroyed() override;

private:
    void ReportFailedShow();
    AdsService& Service();

    std::string gameID;
    bool listening = false;
};
