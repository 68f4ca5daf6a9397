#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The record of analytics events on this machine: <directory>/analytics.jsonl, one JSON object
// per line, appended and flushed per event so that a crash loses nothing already sent. Each line
// reads {"event": kind, ...the event's own fields..., "user": id, "version": the game's
// version, "time": ISO 8601 UTC}.
class AnalyticsFile {
public:
    // An empty directory keeps no record; the first event then says so once.
    explicit AnalyticsFile(std::string directory);

    const std::string& Path() const { return path; }
    void SetUser(std::string userId) { user = std::move(userId); }
    const std::string& User() const { return user; }

    // False, with an error line, when the line could not be written.
    bool Append(const std::string& event, const nlohmann::ordered_json& fields);

private:
    std::string path;
    std::string user;
    bool reportedProblem = false;  // one error line, not one per event
};
