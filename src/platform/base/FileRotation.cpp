/*
 * Shifts a full file and its numbered predecessors up by one name.
 */
#include "platform/base/FileRotation.h"

#include <filesystem>
#include <system_error>

namespace FileRotation {

bool RotateIfFull(const std::string& path, std::uintmax_t mostBytes, int kept) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size < mostBytes) {
        return false;
    }
    // Works from the highest number down so that no file lands on one still to be moved: with kept
    // = 3, .3 goes, .2 becomes .3, .1 becomes .2.
    auto numbered = [&](int n) { return path + "." + std::to_string(n); };
    std::filesystem::remove(numbered(kept), error);
    for (int n = kept - 1; n >= 1; --n) {
        std::filesystem::rename(numbered(n), numbered(n + 1), error);
    }
    if (kept >= 1) {
        std::filesystem::rename(path, numbered(1), error);
    } else {
        std::filesystem::remove(path, error);
    }
    // Each call overwrites error, so gaps among the older files do not matter; only moving or
    // removing the current file decides.
    return !error;
}

}  // namespace FileRotation
