#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class StoredSettings;
class World;

// Fingerprints that tell whether two runs are the same.
namespace RunDigest {

// The state of a running game after a frame, as 16 hex digits: the frame and game clocks, the
// number of objects, the exact position and rotation of every active rigid body in creation
// order, and every stored setting (the balance, the level, the store). Two runs with the same
// input and the same build give the same digest at every frame; the first frame whose digests
// differ is where they part.
std::string OfWorld(const World& world, StoredSettings& settings);

// Every file under the asset folder, names and contents, in name order.
std::string OfAssets(const std::string& assetDirectory);

// The running executable's build id (the linker's note), so that a recording names the exact
// build it came from; the version alone when the binary carries none.
std::string OfBuild();

// FNV-1a, 64 bits: small, stable across machines and compilers.
class Hash {
public:
    void Add(const void* data, size_t size);
    void Add(std::string_view text) { Add(text.data(), text.size()); }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    uint64_t Value() const { return state; }
    std::string Hex() const;

private:
    uint64_t state = 1469598103934665603ull;
};

}  // namespace RunDigest
