/*
 * Shapes play events into JSON fields for the analytics file and measures durations by key. The
 * event methods all pass through Send, which drops them until Initialize has run. Timers stand
 * apart from that: they work before initialisation and write nothing themselves, so a caller
 * passes a measured time on to AdEvent.
 */
#include "platform/outside/LocalAnalytics.h"

#include <chrono>

#include "platform/base/Log.h"

namespace {

const char* StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "unknown";
}

const char* ActionName(AdAction action) {
    return action == AdAction::Show ? "show" : "failed_show";
}

// The argument is unnamed because AdType has a single value; a second one would need a real choice
// here.
const char* TypeName(AdType) {
    return "rewarded_video";
}

// A steady clock, unlike the wall clock, does not jump when the system time is changed, so
// differences between two readings stay valid. The readings mean nothing as dates.
int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// An empty function tests as false, which is how a caller that gives no clock gets the steady one.
// The file must not be null, as the methods use it unchecked.
LocalAnalytics::LocalAnalytics(std::shared_ptr<AnalyticsFile> f, Clock c)
    : file(std::move(f)), clock(c ? std::move(c) : Clock(SteadyMilliseconds)) {}

// The user is kept in the file object, so it marks everything written through that object,
// including lines from other holders of the shared pointer. It can be set before Initialize.
void LocalAnalytics::SetCustomId(const std::string& userId) {
    file->SetUser(userId);
}

void LocalAnalytics::Initialize() {
    if (!initialized) {
        initialized = true;
        Log::Info("Analytics: initialised, recording to " +
                  (file->Path().empty() ? std::string("nowhere") : file->Path()));
    }
}

void LocalAnalytics::Send(const std::string& event, const nlohmann::ordered_json& fields) {
    if (!initialized) {
        Log::Error("Analytics: a " + event + " event came before initialisation; dropped");
        return;
    }
    // The result is not passed on: a failed write is logged by the file and does not reach the
    // caller.
    file->Append(event, fields);
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
    Send("progression", {{"status", StatusName(status)}, {"progression", progression}});
}

void LocalAnalytics::DesignEvent(const std::string& eventId) {
    Send("design", {{"event_id", eventId}});
}

void LocalAnalytics::AdEvent(AdAction action, AdType type, const std::string& network,
                             const std::string& adId, int64_t durationMs) {
    Send("ad", {{"action", ActionName(action)},
                {"ad_type", TypeName(type)},
                {"network", network},
                {"ad_id", adId},
                {"duration", durationMs}});
}

// Leaves the duration key out altogether, so a reader can tell an unmeasured ad from one that took
// 0 ms.
void LocalAnalytics::AdEvent(AdAction action, AdType type, const std::string& network,
                             const std::string& adId) {
    Send("ad", {{"action", ActionName(action)},
                {"ad_type", TypeName(type)},
                {"network", network},
                {"ad_id", adId}});
}

void LocalAnalytics::StartTimer(const std::string& key) {
    // Replaces any timer under the key, dropping its accumulated time and its pause.
    timers[key] = Timer{0, clock(), false};
}

int64_t LocalAnalytics::StopTimer(const std::string& key) {
    auto it = timers.find(key);
    if (it == timers.end()) {
        return 0;
    }
    // Copied first, because erasing the entry invalidates the iterator.
    Timer timer = it->second;
    timers.erase(it);
    // Finished stretches plus the current one. Started at 1000, paused at 1400, resumed at 2000
    // and stopped at 2500, a timer gives 400 + 500 = 900. A paused timer has no current stretch to
    // add.
    return timer.accumulatedMs + (timer.paused ? 0 : clock() - timer.runningSinceMs);
}

void LocalAnalytics::PauseTimer(const std::string& key) {
    auto it = timers.find(key);
    // A second pause must do nothing, or the time since the first one would be added as if the
    // timer had run.
    if (it != timers.end() && !it->second.paused) {
        it->second.accumulatedMs += clock() - it->second.runningSinceMs;
        it->second.paused = true;
    }
}

void LocalAnalytics::ResumeTimer(const std::string& key) {
    auto it = timers.find(key);
    // Resuming a running timer is ignored; moving its start forward would lose the stretch not yet
    // accumulated.
    if (it != timers.end() && it->second.paused) {
        it->second.runningSinceMs = clock();
        it->second.paused = false;
    }
}
