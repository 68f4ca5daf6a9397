#pragma once

// How physics names a component in its error lines: the object's path from its root and the
// component's type, so that the template at fault can be found ("Enemy1/Hips: BoxCollider").

#include <cstdio>
#include <string>

#include <glm/vec3.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace PhysicsLog {

inline std::string Where(const Component& component) {
    SceneObject& object = component.Object();
    const SceneObject* root = &object;
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    std::string path =
        root == &object ? object.Name() : root->Name() + "/" + object.PathFrom(*root);
    return path + ": " + std::string(component.TypeName());
}

inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

inline std::string Vector(const glm::vec3& v) {
    return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")";
}

}  // namespace PhysicsLog
