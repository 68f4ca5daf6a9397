#include "platform/device/DeviceInfo.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/base/Log.h"

namespace {

bool IsDesktopUnix() {
    const std::string_view platform = SDL_GetPlatform();
    return platform == "Linux" || platform == "FreeBSD" || platform == "OpenBSD" ||
           platform == "NetBSD";
}

}  // namespace

namespace DeviceInfo {

int SystemMemoryMB() {
    return SDL_GetSystemRAM();
}

std::string SystemLanguage() {
    // The POSIX order for messages (LC_ALL, then LC_MESSAGES, then LANG), with GNU's LANGUAGE
    // list first when a locale is set at all. SDL's own lookup reads LANG and LANGUAGE only, so it
    // serves the platforms without these variables.
    std::string code;
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    const char* languageList = std::getenv("LANGUAGE");
    if (locale != nullptr && languageList != nullptr && languageList[0] != '\0' &&
        std::string_view(locale) != "C" && std::string_view(locale) != "POSIX") {
        locale = languageList;
    }
    if (locale != nullptr) {
        code = locale;
    } else if (!IsDesktopUnix()) {
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
            if (locales[0].language != nullptr) {
                code = locales[0].language;
            }
            SDL_free(locales);
        }
    }
    // "tr_TR.UTF-8", "pt-BR", "de:en", "sr@latin" all start with the language code.
    code = code.substr(0, code.find_first_of("_-.:@"));
    for (char& c : code) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The POSIX "C" locale names no language.
    if (code.empty() || code == "c" || code == "posix") {
        return "en";
    }
    return code;
}

std::string LanguageName(const std::string& code) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"}, {"tr", "Turkish"}, {"pt", "Portuguese"}, {"es", "Spanish"},
        {"de", "German"},  {"ru", "Russian"}, {"fr", "French"},     {"it", "Italian"},
        {"nl", "Dutch"},   {"pl", "Polish"},  {"uk", "Ukrainian"},  {"ja", "Japanese"},
        {"ko", "Korean"},  {"zh", "Chinese"}, {"ar", "Arabic"},     {"sv", "Swedish"},
    };
    for (const auto& [key, name] : kNames) {
        if (code == key) {
            return name;
        }
    }
    return "Unknown";
}

std::string PlatformName() {
    return SDL_GetPlatform();
}

bool IsDesktop() {
    const std::string name = PlatformName();
    return name != "Android" && name != "iOS";
}

}  // namespace DeviceInfo
