#include "platform/base/Log.h"

#include <cstdio>

namespace Log {

namespace {
std::FILE* logFile = nullptr;
bool quietStderr = false;
Capture* activeCapture = nullptr;
}  // namespace

void Write(Level level, std::string_view text) {
    const char* tag = level == Level::Error ? "error" : "info";
    if (!quietStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (logFile != nullptr) {
        std::fprintf(logFile, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
        std::fflush(logFile);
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
    logFile = std::fopen(path.c_str(), "a");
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
