#pragma once

#include <string>

// What the game may know about the machine it runs on.
namespace DeviceInfo {

// Installed memory in megabytes.
int SystemMemoryMB();

// Where the device identifier is kept; the application sets its data directory at start.
void SetDataDirectory(const std::string& directory);

// A random identifier made on first use and kept in <data directory>/device-id, so it stays the
// same across runs. Anonymous by construction: no hardware serial or account goes into it.
// "unknown" when the directory cannot be written.
std::string UniqueIdentifier();
// Takes on an identifier made elsewhere (a replay runs as the recorded device); false, changing
// nothing, when it is not one.
bool AdoptIdentifier(const std::string& identifier);

// The user's first preferred language as a lower-case ISO 639 code ("en", "tr", "ru"), from the
// locale settings (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); "en" when none is set.
std::string SystemLanguage();
// The English name of a language code ("tr" gives "Turkish"); "Unknown" for codes not listed.
std::string LanguageName(const std::string& code);

// The platform's name as SDL reports it: "Linux", "Windows", "Mac OS X", "Android", "iOS".
std::string PlatformName();

// Desktop platforms: window, mouse and keyboard rather than a touchscreen.
bool IsDesktop();

}  // namespace DeviceInfo
