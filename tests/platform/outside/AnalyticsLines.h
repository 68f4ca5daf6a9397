#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The events of an analytics file, one parsed object per line; a line that is not JSON comes
// back as a discarded value, so a test sees it.
inline std::vector<nlohmann::json> ReadAnalyticsLines(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        events.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return events;
}
