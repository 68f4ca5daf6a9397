/*
 * Finds a scene by index and swaps it in, either at once or through a frame job. Both ways load
 * the template first and then share one replacing step, so a template that cannot be loaded leaves
 * the world alone. The AsyncLoad handed back is shared with the job, which writes its progress
 * there.
 */
#include "platform/resources/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/resources/BoundedJson.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/resources/Template.h"
#include "platform/scene/World.h"

namespace SceneLoader {

std::string PathOfIndex(int sceneIndex) {
    std::string text;
    if (!ResourceLoader::ReadText(ResourceLoader::FilePath("Scenes/SceneList", ".json"), text)) {
        Log::Error("SceneLoader: no scene list at assets/Scenes/SceneList.json");
        return {};
    }
    nlohmann::json list = BoundedJson::Parse(text);
    // The order of the tests matters: the element is looked at only once the list is known to be
    // an array and the index to lie inside it.
    if (!list.is_array() || sceneIndex < 0 || sceneIndex >= static_cast<int>(list.size()) ||
        !list[sceneIndex].is_string()) {
        Log::Error("SceneLoader: the scene list has no scene " + std::to_string(sceneIndex));
        return {};
    }
    return list[sceneIndex].get<std::string>();
}

namespace {
SceneObject* Replace(World& world, const Template& scene) {
    // The old roots go first; the other way round, the new scene's root would be among the roots
    // to destroy.
    world.DestroyNonSurvivingRoots();
    return scene.Instantiate(world);
}
}  // namespace

SceneObject* Load(World& world, const std::string& scenePath) {
    std::shared_ptr<Template> scene = ResourceLoader::Load<Template>(scenePath);
    if (!scene) {
        Log::Error("SceneLoader: the scene " + scenePath + " cannot be loaded; nothing changed");
        return nullptr;
    }
    return Replace(world, *scene);
}

std::shared_ptr<AsyncLoad> LoadAsync(World& world, const std::string& scenePath) {
    auto load = std::make_shared<AsyncLoad>();
    auto request = ResourceLoader::LoadAsync<Template>(world, scenePath);
    World* w = &world;
    // Reading the file completes a frame after the request (progress 0.9, as far as loading
    // goes); the scene replaces the old one a frame later.
    world.AddFrameJob([w, load, request, scenePath]() {
        if (!request->IsDone()) {
            load->progress = 0.3f;
            return false;
        }
        // The progress value doubles as the job's step: the first run after the read only raises
        // it to 0.9, and the run after that finds 0.9 and goes on to replace the scene.
        if (load->progress < 0.9f) {
            load->progress = 0.9f;
            return false;
        }
        if (!request->asset) {
            Log::Error("SceneLoader: the scene " + scenePath +
                       " cannot be loaded; nothing changed");
            // A failed load still ends with done set and progress at 1, so a caller waiting on
            // IsDone() has to look at failed as well.
            load->failed = true;
        } else {
            Replace(*w, *request->asset);
        }
        load->progress = 1.0f;
        load->done = true;
        return true;
    });
    return load;
}

}  // namespace SceneLoader
