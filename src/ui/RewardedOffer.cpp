/*
 * Asks for a rewarded ad and reports its end once, listening to the ads service from the first
 * ready request until Release.
 */
#include "ui/RewardedOffer.h"

#include "external/AdsManager.h"
#include "platform/outside/OutsideServices.h"

RewardedOffer::~RewardedOffer() {
    Release();
}

bool RewardedOffer::Request(World& world, const std::string& rewardName, Ended onEnded) {
    AdsManager* ads = AdsManager::Instance.Get();
    if (ads == nullptr) {
        return false;
    }
    AdsService& adsService = world.Subsystem<OutsideServices>().Ads();
    const bool ready = adsService.IsReady(ads->Rewarded_Android);
    if (ready && service == nullptr) {
        service = &adsService;
        service->AddListener(*this);
    }
    // Set before the ad is shown, so an end reported during that call still counts. When no ad is
    // ready, the callback is dropped.
    pending = ready;
    ended = ready ? std::move(onEnded) : Ended{};
    ads->ShowAdReward(rewardName);
    return ready;
}

void RewardedOffer::Release() {
    if (service != nullptr) {
        service->RemoveListener(*this);
        service = nullptr;
    }
    pending = false;
    ended = {};
}

void RewardedOffer::OnAdsFinish(const std::string&, AdsShowResult result) {
    if (!pending) {
        return;
    }
    // State is cleared before the callback runs, so the callback may itself call Request.
    pending = false;
    if (Ended callback = std::move(ended); callback) {
        callback(result == AdsShowResult::Finished);
    }
}
