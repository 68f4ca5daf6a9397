/*
 * Maps resource paths to files under one process-wide root folder and holds the state behind the
 * loader: the root, the cache of loaded assets and the set of failed keys. Each is a
 * function-local static, built on first use. Changing the root empties both tables, because their
 * keys hold a type and a path but not the folder that was read.
 */
#include "platform/resources/ResourceLoader.h"

#include <fstream>
#include <sstream>

#include "platform/resources/AssetLocation.h"
#include "platform/scene/World.h"

namespace {
std::string& RootDirectory() {
    static std::string root = AssetLocation::Default();
    return root;
}
}  // namespace

void ResourceLoader::SetRoot(std::string directory) {
    RootDirectory() = std::move(directory);
    ClearCache();
}

const std::string& ResourceLoader::Root() {
    return RootDirectory();
}

std::string ResourceLoader::FilePath(std::string_view resourcePath, std::string_view extension) {
    // Resource paths come from templates and stored data; they never reach outside the folder.
    if (resourcePath.empty() || resourcePath.front() == '/' ||
        resourcePath.find('\\') != std::string_view::npos) {
        return {};
    }
    // Compares whole parts between slashes, so "a/../b" is refused while "a..b/c" passes.
    size_t start = 0;
    while (start <= resourcePath.size()) {
        const size_t slash = resourcePath.find('/', start);
        const std::string_view part = resourcePath.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") {
            return {};
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return Root() + "/" + std::string(resourcePath) + std::string(extension);
}

bool ResourceLoader::Exists(std::string_view resourcePath, std::string_view extension) {
    const std::string file = FilePath(resourcePath, extension);
    return !file.empty() && std::ifstream(file).good();
}

bool ResourceLoader::ReadText(const std::string& filePath, std::string& text) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

std::map<ResourceLoader::Key, std::shared_ptr<void>>& ResourceLoader::Cache() {
    static std::map<Key, std::shared_ptr<void>> cache;
    return cache;
}

std::set<ResourceLoader::Key>& ResourceLoader::Failed() {
    static std::set<Key> failed;
    return failed;
}

size_t ResourceLoader::ReleaseUnused() {
    size_t released = 0;
    for (auto it = Cache().begin(); it != Cache().end();) {
        // A count of 1 means the cache's own pointer is the last one. An asset held by a later
        // entry that is erased in this pass has already been skipped, and goes only at the next
        // call.
        if (it->second.use_count() == 1) {
            it = Cache().erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void ResourceLoader::AddJob(World& world, std::function<void()> job) {
    const uint64_t requestFrame = world.Time().frameCount;
    World* w = &world;
    world.AddFrameJob([w, requestFrame, job] {
        // A job added in frame 7 waits until frameCount is 8, even if the frame jobs still run in
        // frame 7.
        if (w->Time().frameCount <= requestFrame) {
            return false;
        }
        job();
        return true;
    });
}
