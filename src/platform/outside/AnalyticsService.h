#pragma once

#include <cstdint>
#include <string>

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, FailedShow };
enum class AdType { RewardedVideo };

// The analytics service: play statistics as events, and keyed timers that measure how long
// something took.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Later events carry this as their user.
    virtual void SetCustomId(const std::string& userId) = 0;
    // Events sent before this are dropped.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void DesignEvent(const std::string& eventId) = 0;
    // An ad event with how long the ad took, in milliseconds, and the form without it.
    virtual void AdEvent(AdAction action, AdType type, const std::string& network,
                         const std::string& adId, int64_t durationMs) = 0;
    virtual void AdEvent(AdAction action, AdType type, const std::string& network,
                         const std::string& adId) = 0;

    // A timer per key, on real time. Starting a running key starts it again from zero; stopping
    // gives the milliseconds it ran, pauses excluded, and forgets it (0 for an unknown key).
    virtual void StartTimer(const std::string& key) = 0;
    virtual int64_t StopTimer(const std::string& key) = 0;
    virtual void PauseTimer(const std::string& key) = 0;
    virtual void ResumeTimer(const std::string& key) = 0;
};
