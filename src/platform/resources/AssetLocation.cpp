/*
 * Finds the asset folder at run time: Default takes the running executable's folder from
 * /proc/self/exe and hands it to FindFrom, which tests the disk.
 */
#include "platform/resources/AssetLocation.h"

#include <filesystem>
#include <fstream>

namespace AssetLocation {

std::string FindFrom(const std::string& executableDirectory) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path here(executableDirectory);
    // For /opt/game/bin this gives /opt/game/share/stagestrike. The folder must come without a
    // trailing slash, since parent_path would then strip only that slash.
    const fs::path installed = here.parent_path() / "share" / "stagestrike";
    if (fs::is_directory(installed, error)) {
        return installed.lexically_normal().string();
    }
    std::ifstream marker(here / kMarkerFile);
    std::string line;
    // A marker naming a folder that is gone falls through to the default.
    if (marker && std::getline(marker, line) && !line.empty() && fs::is_directory(line, error)) {
        return line;
    }
    return "assets";
}

std::string Default() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "assets";
    }
    return FindFrom(executable.parent_path().string());
}

}  // namespace AssetLocation
