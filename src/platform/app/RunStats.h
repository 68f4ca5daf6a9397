#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/PassTimer.h"

// What a run measures of itself: start-up milestones (milliseconds since the process began),
// and per frame the time of the whole frame and of its parts, draw calls and triangles. --stats
// prints the summary as one JSON line at exit; the F3 panel shows the recent frames.
class RunStats {
public:
    struct Frame {
        float frameMs = 0.0f;      // the loop's work for the frame, pacing sleep left out
        float simulateMs = 0.0f;   // the world's step, drawing left out
        float renderCpuMs = 0.0f;  // submitting the frame's drawing
        float presentMs = 0.0f;    // showing it (the window's copy and swap)
        bool drawn = false;
        int drawCalls = 0;
        int triangles = 0;
        bool passTimed = false;  // passMs holds times (they arrive a frame or two late)
        std::array<float, PassTimer::kPassCount> passMs{};  // GPU, of an earlier frame
    };

    RunStats();

    // Milliseconds from the process's start to now.
    double SinceProcessStart() const;
    // Records the first time the named point of start-up is reached; later calls are ignored.
    void Milestone(std::string_view name);
    const std::vector<std::pair<std::string, double>>& Milestones() const { return milestones; }

    // Keeps every frame (for the summary) when set; otherwise only the recent ones.
    void KeepAllFrames(bool value) { keepAll = value; }
    void AddFrame(const Frame& frame);
    int FrameCount() const { return frameCount; }

    // One line of JSON: {"event":"stats",...}.
    std::string SummaryJson(double gameSeconds) const;
    // A few lines of text over the recent frames, for the panel.
    std::string RecentText() const;

private:
    static constexpr size_t kRecent = 60;
    double processStartMs = 0.0;  // on the monotonic clock
    std::vector<std::pair<std::string, double>> milestones;
    bool keepAll = false;
    int frameCount = 0;
    int drawnCount = 0;
    std::vector<Frame> all;
    std::vector<Frame> recent;  // a ring of the last kRecent frames
    size_t recentNext = 0;
};
