#include "platform/base/UserDataDirectory.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The XDG data home, or empty when neither variable gives one.
std::string DataHome(const char* xdgDataHome, const char* home) {
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return xdgDataHome;  // a relative value is to be ignored, the convention says
    }
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share";
    }
    return {};
}

}  // namespace

namespace UserDataDirectory {

std::string For(const char* xdgDataHome, const char* home) {
    const std::string base = DataHome(xdgDataHome, home);
    return base.empty() ? "stagestrike-data" : base + "/stagestrike";
}

std::string Default() {
    return For(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string OldFor(const char* xdgDataHome, const char* home) {
    const std::string base = DataHome(xdgDataHome, home);
    return base.empty() ? std::string() : base + "/Stagestrike/Stagestrike";
}

std::string MoveOldData(const std::string& oldDirectory, const std::string& newDirectory) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (oldDirectory.empty() || !fs::is_directory(oldDirectory, error)) {
        return {};
    }
    if (fs::exists(newDirectory, error) && !fs::is_empty(newDirectory, error)) {
        return {};  // already moved, or a newer save: the old folder is left as it is
    }
    fs::remove(newDirectory, error);  // an empty folder, or nothing
    fs::create_directories(fs::path(newDirectory).parent_path(), error);
    fs::rename(oldDirectory, newDirectory, error);
    if (error) {
        return "the save in " + oldDirectory + " could not be moved to " + newDirectory + " (" +
               error.message() + "); it is left where it was";
    }
    const fs::path parent = fs::path(oldDirectory).parent_path();
    if (fs::is_directory(parent, error) && fs::is_empty(parent, error)) {
        fs::remove(parent, error);
    }
    return "moved the save from " + oldDirectory + " to " + newDirectory;
}

}  // namespace UserDataDirectory
