/*
 * Reduces a running world, an asset folder or the executable itself to a short text that can be
 * compared for equality. OfWorld and OfAssets feed bytes into a fresh Hash and return its hex
 * form, while OfBuild reads the build id from the program's own headers in memory. The order and
 * width of what is fed in are part of the result, so changing either changes every digest and
 * makes it incomparable with earlier ones.
 */
#include "platform/app/RunDigest.h"

#include <link.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/Version.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"

namespace RunDigest {

void Hash::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The xor must come before the multiplication, as FNV-1a demands. The product wraps modulo
        // 2^64, which is well defined for an unsigned type.
        state ^= bytes[i];
        state *= 1099511628211ull;
    }
}

std::string Hash::Hex() const {
    // Sixteen digits and the terminating zero; leading zeros are kept, so the length never varies.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(state));
    return text;
}

std::string OfWorld(const World& world, StoredSettings& settings) {
    Hash hash;
    hash.AddValue(world.Time().frameCount);
    hash.AddValue(world.Time().time);
    // Widened to a fixed 64 bits, because AddValue hashes as many bytes as the type has.
    hash.AddValue(static_cast<uint64_t>(world.ObjectCount()));
    for (const RigidBody* body : world.FindComponents<RigidBody>()) {
        const glm::vec3 position = body->Object().Position();
        const glm::quat rotation = body->Object().Rotation();
        hash.AddValue(position);
        hash.AddValue(rotation);
    }
    for (const StoredSettings::Entry& entry : settings.Entries()) {
        hash.Add(entry.key);
        hash.AddValue(entry.isInt);
        if (entry.isInt) {
            hash.AddValue(entry.intValue);
        } else {
            hash.Add(entry.textValue);
        }
    }
    return hash.Hex();
}

std::string OfAssets(const std::string& assetDirectory) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(assetDirectory, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            // Relative paths keep the digest independent of where the folder lies.
            files.push_back(std::filesystem::relative(it->path(), assetDirectory, error));
        }
    }
    // Directory iteration has no promised order, so the sort is what makes the digest repeatable.
    std::sort(files.begin(), files.end());
    Hash hash;
    std::vector<char> buffer(1 << 16);
    for (const std::filesystem::path& file : files) {
        hash.Add(file.generic_string());
        // The separator keeps name and contents apart: file "a" holding "bc" and file "ab" holding
        // "c" would otherwise feed the same bytes.
        hash.Add("\n", 1);
        std::ifstream in(std::filesystem::path(assetDirectory) / file, std::ios::binary);
        // The last, short block makes read fail but still leaves its size in gcount. A file of
        // 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            hash.Add(buffer.data(), static_cast<size_t>(in.gcount()));
        }
    }
    return hash.Hex();
}

namespace {

// The GNU build-id note of the main program, as hex; empty when there is none.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    // The first object listed is the executable itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) {
            continue;
        }
        const char* note = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
        const char* end = note + header.p_memsz;
        while (note + sizeof(ElfW(Nhdr)) <= end) {
            const auto* entry = reinterpret_cast<const ElfW(Nhdr)*>(note);
            const char* name = note + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to a multiple of 4 bytes: a size of 5 takes up
            // 8.
            const char* descriptor = name + ((entry->n_namesz + 3) & ~3u);
            // The name size of 4 counts the terminating zero after "GNU".
            if (entry->n_type == NT_GNU_BUILD_ID && entry->n_namesz == 4 &&
                std::string_view(name, 3) == "GNU") {
                char digits[3];
                for (size_t b = 0; b < entry->n_descsz; ++b) {
                    std::snprintf(digits, sizeof digits, "%02x",
                                  static_cast<unsigned char>(descriptor[b]));
                    id += digits;
                }
                return 1;
            }
            note = descriptor + ((entry->n_descsz + 3) & ~3u);
        }
    }
    // Any nonzero result stops dl_iterate_phdr, so the libraries listed after the executable are
    // not searched even when it has no note.
    return 1;
}

}  // namespace

std::string OfBuild() {
    std::string id;
    dl_iterate_phdr(FindBuildId, &id);
    return id.empty() ? Version::Text() : Version::Text() + "+" + id;
}

}  // namespace RunDigest
