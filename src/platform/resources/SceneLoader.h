#pragma once

#include <memory>
#include <string>

class SceneObject;
class World;

// Scenes are templates under assets/Scenes. Loading one replaces every root that does not
// survive scene changes with the scene's objects.
namespace SceneLoader {

// The scene of a build index, from assets/Scenes/SceneList.json (["Scenes/Start", ...]); empty
// when there is no such index.
std::string PathOfIndex(int sceneIndex);

// Replaces the scene now: the old roots go at the end of the frame, the new objects are live at
// once. Null (and nothing replaced) when the scene cannot be loaded.
SceneObject* Load(World& world, const std::string& scenePath);

struct AsyncLoad {
    float progress = 0.0f;  // 0 to 1
    bool done = false;
    bool failed = false;
    bool IsDone() const { return done; }
};

// Loads over the next frames, reporting progress; the scene replaces the old one when the load
// completes. A scene that cannot be loaded completes as failed and replaces nothing.
std::shared_ptr<AsyncLoad> LoadAsync(World& world, const std::string& scenePath);

}  // namespace SceneLoader
