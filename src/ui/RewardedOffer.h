#pragma once

#include <functional>
#include <string>

#include "platform/outside/AdsService.h"

class World;

// A result screen's side of a rewarded video: it asks the advertising glue for the video and
// hears how the video ended, so the screen can hold its countdown while the video plays and move
// on once it has been watched. The reward itself is granted by the advertising glue.
class RewardedOffer final : public AdsListener {
public:
    // Called once per video this offer asked for, with whether it was watched to the end.
    using Ended = std::function<void(bool finished)>;

    RewardedOffer() = default;
    ~RewardedOffer() override;
    RewardedOffer(const RewardedOffer&) = delete;
    RewardedOffer& operator=(const RewardedOffer&) = delete;

    // Asks for the video of a reward. True when one is on its way; false when no video can be
    // shown now (the request is still made, so it is recorded as a failed show).
    bool Request(World& world, const std::string& rewardName, Ended onEnded);
    bool Pending() const { return pending; }
    // Stops listening; a video still playing then ends unheard.
    void Release();

    void OnAdsReady(const std::string&) override {}
    void OnAdsError(const std::string&) override {}
    void OnAdsStart(const std::string&) override {}
    void OnAdsFinish(const std::string& placementId, AdsShowResult result) override;

private:
    AdsService* service = nullptr;
    bool pending = false;
    Ended ended;
};
