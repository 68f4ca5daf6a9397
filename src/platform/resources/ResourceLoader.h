#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

class World;

// Loads assets by resource path ("Weapons/Drill", "Sound/UI/Click") from the asset folder, once
// each, and keeps them while anything holds them. An asset type T provides
//   static std::shared_ptr<T> LoadAsset(const std::string& resourcePath);
// which logs what is wrong and returns null for a missing or malformed asset.
class ResourceLoader {
public:
    // The asset folder; by default AssetLocation::Default(). One for the process, as the cache
    // of what is loaded from it is: every world of the process shares the assets it loaded.
    static void SetRoot(std::string directory);
    static const std::string& Root();

    // The file of a resource path with the given extension (".json"); empty when the path
    // tries to leave the asset folder.
    static std::string FilePath(std::string_view resourcePath, std::string_view extension);
    static bool Exists(std::string_view resourcePath, std::string_view extension);
    // The whole text of a file; false when it cannot be read.
    static bool ReadText(const std::string& filePath, std::string& text);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view resourcePath) {
        const Key key{typeid(T), std::string(resourcePath)};
        auto it = Cache().find(key);
        if (it != Cache().end()) {
            return std::static_pointer_cast<T>(it->second);
        }
        // A path that failed once fails again without another read and another log line:
        // callers ask every frame, and the file does not change while the game runs.
        if (Failed().contains(key)) {
            return nullptr;
        }
        std::shared_ptr<T> asset = T::LoadAsset(key.second);
        if (asset) {
            Cache()[key] = asset;
        } else {
            Failed().insert(key);
        }
        return asset;
    }

    // An asynchronous load: done no earlier than the next frame of the world.
    template <class T>
    struct Request {
        std::shared_ptr<T> asset;
        bool done = false;
        bool IsDone() const { return done; }
    };

    template <class T>
    static std::shared_ptr<Request<T>> LoadAsync(World& world, std::string_view resourcePath) {
        auto request = std::make_shared<Request<T>>();
        std::string path(resourcePath);
        AddJob(world, [request, path] {
            request->asset = Load<T>(path);
            request->done = true;
        });
        return request;
    }

    // Drops every cached asset that nothing outside the cache holds; returns how many.
    static size_t ReleaseUnused();
    static size_t CachedCount() { return Cache().size(); }
    // Also forgets the paths that failed, so that they are tried again.
    static void ClearCache() {
        Cache().clear();
        Failed().clear();
    }

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<void>>& Cache();
    static std::set<Key>& Failed();
    static void AddJob(World& world, std::function<void()> job);
};

// A field naming an asset by resource path, loaded on first use.
template <class T>
struct AssetRef {
    std::string path;
    std::shared_ptr<T> loaded;

    AssetRef() = default;
    AssetRef(std::string p) : path(std::move(p)) {}

    bool IsSet() const { return !path.empty(); }
    T* Get() {
        if (!loaded && !path.empty()) {
            loaded = ResourceLoader::Load<T>(path);
        }
        return loaded.get();
    }
};
