#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class Component;
class SceneObject;
class World;
struct TemplateNode;

// A stored, ready-made object tree under assets/, addressed by resource path:
//
//   { "name": "Drill", "active": true, "layer": 0,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Weapon", "enabled": true,
//                       "fields": { "MagazineSize": 12, "Muzzle": "Model/Muzzle" } } ],
//     "children": [ { "name": "Model", ... },
//                   { "template": "Props/Barrel", "name": "Barrel", "position": [1, 0, 2],
//                     "overrides": [ { "path": ".", "type": "Explation",
//                                      "fields": { "Radius": 4 } } ] } ] }
//
// References to objects and components are paths relative to the template's root ("." is the
// root itself); assets are named by resource path. Every problem is reported with the
// template's path and the instantiation gives nothing, so the calling step does nothing.
class Template {
public:
    Template();
    ~Template();

    static std::shared_ptr<Template> Parse(const std::string& text, const std::string& path,
                                           std::string* error);
    // For the ResourceLoader: assets/<path>.json.
    static std::shared_ptr<Template> LoadAsset(const std::string& resourcePath);

    const std::string& Path() const { return path; }
    // The parsed tree (platform/resources/TemplateNode.h), for this folder's builders.
    const TemplateNode& Root() const { return *root; }

    // The first component of the root of type T, made apart from any object with the field
    // values the template gives it; references to objects stay empty. A catalogue reads what an
    // instance would be this way without building one. Null when the root has none.
    template <class T>
    std::unique_ptr<T> DescribeRootComponent() const {
        std::unique_ptr<Component> found = DescribeRootComponentWhere(
            [](const Component& component) { return dynamic_cast<const T*>(&component); });
        return std::unique_ptr<T>(static_cast<T*>(found.release()));
    }

    // Keeps the root's own transform (as local values under the parent).
    SceneObject* Instantiate(World& world, SceneObject* parent = nullptr) const;
    // Places the root at a world position and rotation.
    SceneObject* Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr) const;

private:
    SceneObject* Build(World& world, SceneObject* parent, const glm::vec3* position,
                       const glm::quat* rotation) const;
    std::unique_ptr<Component> DescribeRootComponentWhere(
        const std::function<bool(const Component&)>& wanted) const;

    std::string path;
    std::unique_ptr<TemplateNode> root;
};

// Loads a template by resource path and instantiates it; null (with an error line) on failure.
SceneObject* InstantiateTemplate(World& world, const std::string& resourcePath,
                                 SceneObject* parent = nullptr);
SceneObject* InstantiateTemplate(World& world, const std::string& resourcePath,
                                 const glm::vec3& position, const glm::quat& rotation,
                                 SceneObject* parent = nullptr);
