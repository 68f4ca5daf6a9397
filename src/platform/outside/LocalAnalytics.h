#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/outside/AnalyticsFile.h"
#include "platform/outside/AnalyticsService.h"

// The analytics service of this machine: every accepted event becomes a line of the analytics
// file. Timers run on a steady millisecond clock.
class LocalAnalytics final : public AnalyticsService {
public:
    using Clock = std::function<int64_t()>;  // milliseconds, never going backwards

    // Without a clock the steady system clock is used.
    explicit LocalAnalytics(std::shared_ptr<AnalyticsFile> file, Clock clock = {});

    void SetCustomId(const std::string& userId) override;
    void Initialize() override;
    bool IsInitialized() const override { return initialized; }

    void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void DesignEvent(const std::string& eventId) override;
    void AdEvent(AdAction action, AdType type, const std::string& network, const std::string& adId,
                 int64_t durationMs) override;
    void AdEvent(AdAction action, AdType type, const std::string& network,
                 const std::string& adId) override;

    void StartTimer(const std::string& key) override;
    int64_t StopTimer(const std::string& key) override;
    void PauseTimer(const std::string& key) override;
    void ResumeTimer(const std::string& key) override;

    bool HasTimer(const std::string& key) const { return timers.contains(key); }

private:
    struct Timer {
        int64_t accumulatedMs = 0;
        int64_t runningSinceMs = 0;
        bool paused = false;
    };

    void Send(const std::string& event, const nlohmann::ordered_json& fields);

    std::shared_ptr<AnalyticsFile> file;
    Clock clock;
    bool initialized = false;
    std::map<std::string, Timer> timers;
};
