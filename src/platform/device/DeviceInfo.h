#pragma once

#include <string>

// What the game may know about the machine it runs on. (The device's identifier, kept in a
// game's data directory, is the world's DeviceIdentity.)
namespace DeviceInfo {

// Installed memory in megabytes.
int SystemMemoryMB();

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
