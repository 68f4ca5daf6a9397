/*
 * Finds or makes the identifier kept in a device-id file and caches it per object. A lookup goes
 * from the cached member to the file and, when neither holds a well-formed identifier, to a new
 * random one, which is returned once it is on disk. Adopting uses the same write path with a given
 * text. The static functions work on a directory alone and leave an object's cache as it is.
 */
#include "platform/device/DeviceIdentity.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/base/Log.h"
#include "platform/base/UserDataDirectory.h"

namespace {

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
    // The high half of byte 6 becomes the version, 4, and the top two bits of byte 8 the variant:
    // 0xFF turns into 0x4F in the first and 0xBF in the second.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes land at text positions 8, 13, 18 and 23, where
        // LooksLikeIdentifier expects them.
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
    // A failure here is not reported on its own: without the directory the file cannot open, and
    // the flush test catches that.
    std::filesystem::create_directories(directory, error);
    const std::string file = directory + "/device-id";
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << identifier << '\n';
        if (!out.flush()) {
            Log::Error("DeviceIdentity: cannot write " + temporary +
                       "; the device identifier is unknown");
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        Log::Error("DeviceIdentity: cannot keep the device identifier in " + file + ": " +
                   error.message());
        return false;
    }
    return true;
}

std::string DirectoryOrDefault(const std::string& directory) {
    return directory.empty() ? UserDataDirectory::Default() : directory;
}

// A missing file leaves the text empty, which fails the shape check just as a damaged one does;
// UniqueIdentifierIn answers both by writing a new identifier.
std::string ReadIdentifier(const std::string& directory) {
    std::string stored;
    if (std::ifstream in(directory + "/device-id"); in) {
        std::getline(in, stored);
    }
    return LooksLikeIdentifier(stored) ? stored : std::string();
}

}  // namespace

void DeviceIdentity::SetDataDirectory(const std::string& directory) {
    if (dataDirectory != directory) {
        dataDirectory = directory;
        identifier.clear();
    }
}

std::string DeviceIdentity::UniqueIdentifier() {
    if (identifier.empty()) {
        const std::string found = UniqueIdentifierIn(dataDirectory);
        // Not cached, so the next call tries the directory again.
        if (found == "unknown") {
            return found;
        }
        identifier = found;
    }
    return identifier;
}

bool DeviceIdentity::AdoptIdentifier(const std::string& adopted) {
    // The file comes first: a failed write leaves the cached identifier as it was.
    if (!AdoptIdentifierIn(dataDirectory, adopted)) {
        return false;
    }
    identifier = adopted;
    return true;
}

std::string DeviceIdentity::UniqueIdentifierIn(const std::string& directory) {
    const std::string folder = DirectoryOrDefault(directory);
    if (std::string stored = ReadIdentifier(folder); !stored.empty()) {
        return stored;
    }
    const std::string fresh = NewIdentifier();
    return KeepIdentifier(folder, fresh) ? fresh : "unknown";
}

bool DeviceIdentity::AdoptIdentifierIn(const std::string& directory, const std::string& adopted) {
    return LooksLikeIdentifier(adopted) && KeepIdentifier(DirectoryOrDefault(directory), adopted);
}
