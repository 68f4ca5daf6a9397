/*
 * Formats each line once with a time stamp and sends it to up to three places: stderr, the log
 * file and the active capture. Info and Error both go through Write, which also rotates the file
 * when it grows too large. The open file, its path, the quiet flag and the active capture are
 * shared by the whole namespace.
 */
#include "platform/base/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/base/FileRotation.h"

namespace Log {

namespace {
std::FILE* logFile = nullptr;
std::string logPath;
bool quietStderr = false;
// The innermost living capture; it alone receives lines, and its previous pointer leads to the one
// it displaced.
Capture* activeCapture = nullptr;
}  // namespace

// The local wall-clock time to the millisecond, so lines of one run can be timed against each
// other and lines of different runs told apart in the appended file.
std::string Stamp() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
    return text;
}

// The stamp is made only when stderr or the file will use it. A capture gets the bare text, even
// when stderr is quiet and no file is open.
void Write(Level level, std::string_view text) {
    const char* tag = level == Level::Error ? "error" : "info";
    if (!quietStderr || logFile != nullptr) {
        const std::string stamp = Stamp();
        if (!quietStderr) {
            std::fprintf(stderr, "%s [%s] %.*s\n", stamp.c_str(), tag,
                         static_cast<int>(text.size()), text.data());
        }
        if (logFile != nullptr) {
            std::fprintf(logFile, "%s [%s] %.*s\n", stamp.c_str(), tag,
                         static_cast<int>(text.size()), text.data());
            // Flushed per line so that the file is up to date if the process dies. After an append
            // the position is the end of the file, so ftell below gives its size.
            std::fflush(logFile);
            // A run that logs without end moves on to a fresh file instead of filling the disk.
            if (std::ftell(logFile) >= static_cast<long>(FileRotation::kMostBytes)) {
                // Closed before the rename, since the open stream would otherwise keep writing to
                // the renamed file. If reopening fails, logFile is null and later lines skip the
                // file.
                std::fclose(logFile);
                FileRotation::RotateIfFull(logPath);
                logFile = std::fopen(logPath.c_str(), "a");
            }
        }
    }
    if (activeCapture != nullptr) {
        activeCapture->lines.push_back({level, std::string(text)});
    }
}

void Info(std::string_view text) {
    Write(Level::Info, text);
}
void Error(std::string_view text) {
    Write(Level::Error, text);
}

void OpenFile(const std::string& path) {
    CloseFile();
    logPath = path;
    FileRotation::RotateIfFull(logPath);
    logFile = std::fopen(path.c_str(), "a");
    // With logFile null, this Error reaches stderr, unless quiet, and any capture without touching
    // the file.
    if (logFile == nullptr) {
        Error("Log: cannot open " + path + " for writing; logging to stderr only");
    }
}

void CloseFile() {
    if (logFile != nullptr) {
        std::fclose(logFile);
        logFile = nullptr;
    }
}

void SetQuiet(bool quiet) {
    quietStderr = quiet;
}

Capture::Capture() : previous(activeCapture) {
    activeCapture = this;
}

// Captures must end in the reverse order of their creation, as nested scopes do, or activeCapture
// would be set back to the wrong one.
Capture::~Capture() {
    activeCapture = previous;
}

bool Capture::Contains(std::string_view fragment) const {
    for (const Line& line : lines) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool Capture::ContainsError(std::string_view fragment) const {
    for (const Line& line : lines) {
        if (line.level == Level::Error && line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace Log
