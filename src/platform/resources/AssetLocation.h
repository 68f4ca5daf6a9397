#pragma once

#include <string>

// Where the game's assets are when no --asset-dir says: an installed game keeps them in
// ../share/stagestrike beside its bin/ folder; a binary in the build tree finds the file
// stagestrike-assets next to it, which the build writes with the source tree's asset folder.
// No path is compiled in, so an installed or moved tree works wherever it is put.
namespace AssetLocation {

// The first of those that exists for the running executable; "assets" (relative to the working
// directory) when neither does.
std::string Default();

// The same search from a given executable folder (tests).
std::string FindFrom(const std::string& executableDirectory);

// The name of the build tree's marker file.
inline constexpr const char* kMarkerFile = "stagestrike-assets";

}  // namespace AssetLocation
