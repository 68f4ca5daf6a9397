/*
 * Parses JSON in two passes: a flat scan counts open brackets, and the recursive structure is
 * built only when that count stays within the limit. Either failure comes back as a discarded
 * value, so callers test is_discarded() before using the result.
 */
#include "platform/resources/BoundedJson.h"

namespace BoundedJson {

bool NestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // whatever is escaped, it neither ends the string nor nests
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, [[1]] passes and [[[ stops at its third bracket.
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

nlohmann::json Parse(std::string_view text, std::string* error) {
    if (!NestingWithin(text)) {
        if (error != nullptr) {
            *error = "the file nests arrays and objects more than " + std::to_string(kMostNesting) +
                     " deep";
        }
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    // The null means no parser callback; false makes bad syntax return a discarded value instead
    // of throwing.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() && error != nullptr) {
        *error = "the file is not valid JSON";
    }
    return json;
}

}  // namespace BoundedJson
