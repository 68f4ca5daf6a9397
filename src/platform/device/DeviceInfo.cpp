#include "platform/device/DeviceInfo.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/UserDataDirectory.h"

namespace {

std::string& DataDirectory() {
    static std::string directory;
    return directory;
}

std::string& CachedIdentifier() {
    static std::string identifier;
    return identifier;
}

std::string DefaultDataDirectory() {
    return UserDataDirectory::Default();
}

// A version 4 UUID from the system's entropy source.
std::string NewIdentifier() {
    std::random_device entropy;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t word = entropy();
        for (size_t b = 0; b < 4; ++b) {
            bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

bool LooksLikeIdentifier(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

// Written beside and renamed into place, so a crash never leaves half an identifier.
bool KeepIdentifier(const std::string& directory, const std::string& identifier) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    const std::string file = directory + "/device-id";
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << identifier << '\n';
        if (!out.flush()) {
            Log::Error("DeviceInfo: cannot write " + temporary +
                       "; the device identifier is unknown");
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        Log::Error("DeviceInfo: cannot keep the device identifier in " + file + ": " +
                   error.message());
        return false;
    }
    CachedIdentifier() = identifier;
    return true;
}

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

void SetDataDirectory(const std::string& directory) {
    if (DataDirectory() != directory) {
        DataDirectory() = directory;
        CachedIdentifier().clear();
    }
}

std::string UniqueIdentifier() {
    if (!CachedIdentifier().empty()) {
        return CachedIdentifier();
    }
    const std::string directory =
        DataDirectory().empty() ? DefaultDataDirectory() : DataDirectory();
    const std::string file = directory + "/device-id";
    std::string stored;
    if (std::ifstream in(file); in) {
        std::getline(in, stored);
    }
    if (LooksLikeIdentifier(stored)) {
        CachedIdentifier() = stored;
        return stored;
    }
    const std::string fresh = NewIdentifier();
    if (!KeepIdentifier(directory, fresh)) {
        return "unknown";
    }
    return fresh;
}

bool AdoptIdentifier(const std::string& identifier) {
    if (!LooksLikeIdentifier(identifier)) {
        return false;
    }
    return KeepIdentifier(DataDirectory().empty() ? DefaultDataDirectory() : DataDirectory(),
                          identifier);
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
