#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

// Private to platform/resources: the parsed form of a template, with its field values still
// JSON. Everything outside this folder goes through Template, so that the parser's types stay
// out of the headers the rest of the program includes.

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
