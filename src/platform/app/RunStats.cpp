/*
 * Times a run from the start of its process and condenses the figures into a JSON line or a short
 * panel text. AddFrame feeds two stores: a ring of recent frames, read by RecentText, and the full
 * list, read by SummaryJson and filled only while keepAll is set. KeepAllFrames therefore has to
 * be called before the frames that the summary's spreads should cover, though the frame counts
 * include every frame either way. Both outputs go through Pick, which extracts one figure per
 * frame, and SpreadOf, which reduces the list.
 */
#include "platform/app/RunStats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

// Reads whichever clock is passed, the boot clock included. For example, 2 s and 500000000 ns give
// 2500 ms.
double MonotonicMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// When the kernel started the process, on the monotonic clock: its start in clock ticks since
// boot (field 22 of /proc/self/stat) moved by the boot clock's distance. Ticks are 10 ms, and
// rounding down makes every figure at most that much longer, never shorter. Without /proc, the
// moment of the first call stands in.
double ProcessStartMs() {
    const double now = MonotonicMs(CLOCK_MONOTONIC);
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Searching from the end also copes with a name that contains a closing parenthesis itself.
    const size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) {
        return now;
    }
    // Skips the parenthesis and the space after it, so the first word read is field 3, where the
    // loop starts counting.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            const double ticks = std::stod(field);
            const double startSinceBoot = ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
            // The bracket is the process's age. With 9800 ticks at 100 per second the start is
            // 98000 ms after boot; if the boot clock reads 100000 the age is 2000, and a monotonic
            // reading of 90000 puts the start at 88000. The two clocks can differ because only the
            // boot clock counts time spent suspended.
            const double start = now - (MonotonicMs(CLOCK_BOOTTIME) - startSinceBoot);
            return std::min(start, now);
        }
    }
    return now;
}

// All zeros when there were no values to summarise.
struct Spread {
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
    double mean = 0.0;
};

// Takes its own copy, because the sort would otherwise reorder the caller's list.
Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) {
        return spread;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        // The share is cut down to an index and held to the last element. With 60 values p50 reads
        // index 30 and p99 index 59, which is the largest value, so p99 differs from max only in
        // longer lists.
        return values[std::min(values.size() - 1, static_cast<size_t>(share * values.size()))];
    };
    spread.p50 = at(0.5);
    spread.p99 = at(0.99);
    spread.max = values.back();
    double sum = 0.0;
    for (double value : values) {
        sum += value;
    }
    spread.mean = sum / static_cast<double>(values.size());
    return spread;
}

// To the given unit (a power of ten), so the JSON carries no float noise.
double Round(double value, double unit) {
    // Working in whole steps per unit avoids multiplying by an inexact 0.001: 16.66667 becomes
    // 16667 steps, and 16667 / 1000 is the double closest to 16.667.
    const double steps = std::round(1.0 / unit);
    return std::round(value * steps) / steps;
}

nlohmann::ordered_json SpreadJson(const Spread& spread, double unit) {
    nlohmann::ordered_json out;
    out["p50"] = Round(spread.p50, unit);
    out["p99"] = Round(spread.p99, unit);
    out["max"] = Round(spread.max, unit);
    return out;
}

// With drawnOnly set, frames that drew nothing are left out, so their zeros do not pull the
// figures down.
std::vector<double> Pick(const std::vector<RunStats::Frame>& frames, bool drawnOnly,
                         const std::function<double(const RunStats::Frame&)>& value) {
    std::vector<double> values;
    values.reserve(frames.size());
    for (const RunStats::Frame& frame : frames) {
        if (!drawnOnly || frame.drawn) {
            values.push_back(value(frame));
        }
    }
    return values;
}

// Linux gives ru_maxrss in kilobytes, hence the division by 1024 in SummaryJson.
long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

RunStats::RunStats() : processStartMs(ProcessStartMs()) {}

double RunStats::SinceProcessStart() const {
    return MonotonicMs(CLOCK_MONOTONIC) - processStartMs;
}

// Names are kept in the order they were first reached, and the ordered JSON of the summary
// preserves that order.
void RunStats::Milestone(std::string_view name) {
    for (const auto& [known, ms] : milestones) {
        if (known == name) {
            return;
        }
    }
    milestones.emplace_back(std::string(name), SinceProcessStart());
}

void RunStats::AddFrame(const Frame& frame) {
    ++frameCount;
    drawnCount += frame.drawn ? 1 : 0;
    if (keepAll) {
        all.push_back(frame);
    }
    if (recent.size() < kRecent) {
        recent.push_back(frame);
    } else {
        recent[recentNext] = frame;
    }
    // While the ring fills, this runs along with its size. After the 60th frame it is back at 0,
    // the oldest entry, which the 61st frame overwrites. From then on the ring is not in time
    // order, which the mean and maximum do not mind.
    recentNext = (recentNext + 1) % kRecent;
}

std::string RunStats::SummaryJson(double gameSeconds) const {
    nlohmann::ordered_json out;
    out["event"] = "stats";
    out["frames"] = frameCount;
    out["drawn_frames"] = drawnCount;
    out["game_seconds"] = Round(gameSeconds, 0.001);
    out["wall_seconds"] = Round(SinceProcessStart() * 1e-3, 0.001);
    out["peak_resident_mb"] = Round(PeakResidentKilobytes() / 1024.0, 0.1);
    // An explicit object, since a default JSON value would print as null if no milestone was
    // recorded.
    nlohmann::ordered_json startup = nlohmann::ordered_json::object();
    for (const auto& [name, ms] : milestones) {
        startup[name] = Round(ms, 0.1);
    }
    out["startup_ms"] = startup;
    out["frame_ms"] = SpreadJson(
        SpreadOf(Pick(all, false, [](const Frame& f) { return static_cast<double>(f.frameMs); })),
        0.001);
    out["simulate_ms"] =
        SpreadJson(SpreadOf(Pick(all, false,
                                 [](const Frame& f) { return static_cast<double>(f.simulateMs); })),
                   0.001);
    // Drawing and presenting are measured over drawn frames alone, unlike the whole frame and the
    // simulation above.
    out["render_cpu_ms"] = SpreadJson(
        SpreadOf(
            Pick(all, true, [](const Frame& f) { return static_cast<double>(f.renderCpuMs); })),
        0.001);
    out["present_ms"] = SpreadJson(
        SpreadOf(Pick(all, true, [](const Frame& f) { return static_cast<double>(f.presentMs); })),
        0.001);
    nlohmann::ordered_json passes = nlohmann::ordered_json::object();
    for (int pass = 0; pass < PassTimer::kPassCount; ++pass) {
        // Frames whose times had not arrived yet (the first ones) have none to give.
        std::vector<double> times;
        for (const Frame& frame : all) {
            if (frame.drawn && frame.passTimed) {
                times.push_back(frame.passMs[pass]);
            }
        }
        passes[PassTimer::Name(pass)] = SpreadJson(SpreadOf(times), 0.001);
    }
    out["gpu_pass_ms"] = passes;
    // Both counters are int members of Frame, so one loop can serve them through a member pointer.
    // The median and maximum are actual counts of some frame and need no rounding; the mean does.
    for (const auto& [name, member] :
         {std::pair{"draw_calls", &Frame::drawCalls}, std::pair{"triangles", &Frame::triangles}}) {
        const Spread spread = SpreadOf(
            Pick(all, true, [member](const Frame& f) { return static_cast<double>(f.*member); }));
        nlohmann::ordered_json counts;
        counts["mean"] = Round(spread.mean, 0.1);
        counts["p50"] = spread.p50;
        counts["max"] = spread.max;
        out[std::string(name) + "_per_frame"] = counts;
    }
    return out.dump();
}

std::string RunStats::RecentText() const {
    // Means here run over every frame in the ring, drawn or not, and come out as 0 while the ring
    // is empty.
    const auto mean = [&](const std::function<double(const Frame&)>& value) {
        return SpreadOf(Pick(recent, false, value)).mean;
    };
    const Spread frame = SpreadOf(Pick(recent, false, [](const Frame& f) { return f.frameMs; }));
    char line[160];
    std::string text;
    std::snprintf(line, sizeof line,
                  "frame %.2f ms (max %.2f)\nsimulate %.2f  draw %.2f  present %.2f\n", frame.mean,
                  frame.max, mean([](const Frame& f) { return f.simulateMs; }),
                  mean([](const Frame& f) { return f.renderCpuMs; }),
                  mean([](const Frame& f) { return f.presentMs; }));
    text += line;
    std::snprintf(line, sizeof line, "draw calls %.0f  triangles %.0f\n",
                  mean([](const Frame& f) { return f.drawCalls; }),
                  mean([](const Frame& f) { return f.triangles; }));
    text += line;
    text += "GPU ms:";
    for (int pass = 0; pass < PassTimer::kPassCount; ++pass) {
        // Breaks the list into two rows at its middle: with 8 passes, the one at index 4 would
        // start the second row.
        std::snprintf(line, sizeof line, "%s%s %.1f",
                      pass == PassTimer::kPassCount / 2 ? "\n" : " ", PassTimer::Name(pass),
                      mean([pass](const Frame& f) { return f.passMs[pass]; }));
        text += line;
    }
    return text;
}
