#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

class SceneObject;
class World;

// One node of a template: an object with its components and children, or a nested template with
// overrides. The plain description; Template::Instantiate makes objects of it.
struct TemplateNode {
    struct ComponentSpec {
        std::string type;
        bool enabled = true;
        nlohmann::json fields = nlohmann::json::object();
    };
    // Field values for a component of a nested template, found by path and type.
    struct Override {
        std::string path;  // relative to the nested template's root; "." for the root
        std::string type;
        nlohmann::json fields = nlohmann::json::object();
    };

    std::optional<std::string> name;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<glm::vec3> position;
    std::optional<glm::vec3> rotation;  // Euler angles, degrees
    std::optional<glm::vec3> scale;
    std::vector<ComponentSpec> components;
    std::vector<TemplateNode> children;
    std::string nestedTemplate;  // resource path; when set this node starts from that template
    std::vector<Override> overrides;
};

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
    static std::shared_ptr<Template> Parse(const std::string& text, const std::string& path,
                                           std::string* error);
    // For the ResourceLoader: assets/<path>.json.
    static std::shared_ptr<Template> LoadAsset(const std::string& resourcePath);

    const std::string& Path() const { return path; }
    const TemplateNode& Root() const { return root; }

    // Keeps the root's own transform (as local values under the parent).
    SceneObject* Instantiate(World& world, SceneObject* parent = nullptr) const;
    // Places the root at a world position and rotation.
    SceneObject* Instantiate(World& world, const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr) const;

private:
    SceneObject* Build(World& world, SceneObject* parent, const glm::vec3* position,
                       const glm::quat* rotation) const;

    std::string path;
    TemplateNode root;
};

// Loads a template by resource path and instantiates it; null (with an error line) on failure.
SceneObject* InstantiateTemplate(World& world, const std::string& resourcePath,
                                 SceneObject* parent = nullptr);
SceneObject* InstantiateTemplate(World& world, const std::string& resourcePath,
                                 const glm::vec3& position, const glm::quat& rotation,
                                 SceneObject* parent = nullptr);
