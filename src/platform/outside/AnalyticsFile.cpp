/*
 * Writes each analytics event as one JSON line at the end of a file, stamped with user, version
 * and UTC time. Append builds the line, lets the file rotate, then opens, writes and closes the
 * stream within the one call, so no handle is kept between events. The first failure is logged and
 * later ones only return false.
 */
#include "platform/outside/AnalyticsFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/base/FileRotation.h"
#include "platform/base/Log.h"
#include "platform/base/Version.h"

namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The calendar fields stop at whole seconds, so the fraction is taken separately:
    // 1700000000123 ms since the epoch leaves 123, printed as .123.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

// With an empty directory the path stays empty, which is what Append tests to know that there is
// no record to keep.
AnalyticsFile::AnalyticsFile(std::string directory) {
    if (!directory.empty()) {
        path = directory + "/analytics.jsonl";
    }
}

bool AnalyticsFile::Append(const std::string& event, const nlohmann::ordered_json& fields) {
    if (path.empty()) {
        if (!reportedProblem) {
            Log::Error("Analytics: no data directory was given; events are not recorded");
            reportedProblem = true;
        }
        return false;
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        line[it.key()] = it.value();
    }
    // Set after the caller's fields, so a field named user, version or time is replaced by the
    // value given here.
    line["user"] = user;
    line["version"] = Version::Text();
    line["time"] = UtcNow();
    // Has to come before the stream is opened; otherwise the line would go to the file that was
    // open before the rotation.
    FileRotation::RotateIfFull(path);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // Text from outside may not be valid UTF-8; replace such bytes rather than throw.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // The stream buffers its output, so a failed write may only show in its state after the flush;
    // the check below relies on that.
    out.flush();
    if (!out) {
        if (!reportedProblem) {
            Log::Error("Analytics: cannot write " + path +
                       "; check that the data directory is "
                       "writable");
            reportedProblem = true;
        }
        return false;
    }
    return true;
}
