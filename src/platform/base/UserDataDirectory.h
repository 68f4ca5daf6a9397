#pragma once

#include <string>

// The per-user folder for settings, the log and analytics, as the XDG base directories say:
// $XDG_DATA_HOME/stagestrike when that is an absolute path, else ~/.local/share/stagestrike.
namespace UserDataDirectory {

// The folder for the given environment (null where a variable is unset); "stagestrike-data"
// in the working directory when there is no home either.
std::string For(const char* xdgDataHome, const char* home);
// The folder of this process's environment.
std::string Default();

// The folder earlier versions used (SDL's per-app folder: <data home>/Stagestrike/Stagestrike).
std::string OldFor(const char* xdgDataHome, const char* home);

// Moves a save from the old folder into the new one, once: only when the old one exists and
// the new one does not yet hold anything. The whole folder is renamed (nothing is copied, so
// nothing is lost half way); an empty Stagestrike parent left behind is removed. Returns a line
// for the log saying what happened, empty when there was nothing to do.
std::string MoveOldData(const std::string& oldDirectory, const std::string& newDirectory);

}  // namespace UserDataDirectory
