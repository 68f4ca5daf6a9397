#pragma once

#include <cstdint>
#include <string>

// Files the game appends to for as long as it is installed (the log, the analytics record) are
// kept to a few files of bounded size: when the current one has reached its bound it becomes
// <path>.1, the older ones move up by one, and the oldest beyond `kept` is removed.
namespace FileRotation {

constexpr std::uintmax_t kMostBytes = 1024 * 1024;
constexpr int kKeptFiles = 3;  // besides the current one

// True when the file was rotated (it is then absent and the next append starts it afresh).
bool RotateIfFull(const std::string& path, std::uintmax_t mostBytes = kMostBytes,
                  int kept = kKeptFiles);

}  // namespace FileRotation
