/*
 * Turns asset text and single JSON values into checked C++ values, and reports a wrong shape by
 * returning false instead of throwing. A parser first calls ParseObject, then OnlyMembers on each
 * object, then the readers for single members. The functions hold no state of their own, so what a
 * caller knows afterwards is in the return value and the output arguments.
 */
#include "platform/animation/AnimationJson.h"

#include <cmath>
#include <string_view>

#include "platform/resources/BoundedJson.h"
#include "platform/resources/ResourceLoader.h"

namespace AnimationJson {

bool ParseObject(const std::string& text, nlohmann::json& out, std::string& error) {
    out = BoundedJson::Parse(text, &error);
    if (out.is_discarded()) {
        return false;
    }
    if (!out.is_object()) {
        error = "the file must hold one JSON object";
        return false;
    }
    return true;
}

bool OnlyMembers(const nlohmann::json& object, std::initializer_list<const char*> allowed,
                 const std::string& where, std::string& error) {
    // The first unknown key ends the check. Its message lists the allowed names, so a misspelt
    // member is reported instead of being ignored.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* name : allowed) {
            known = known || it.key() == name;
        }
        if (!known) {
            std::string names;
            for (const char* name : allowed) {
                names += names.empty() ? "" : ", ";
                names += name;
            }
            error = where + ": unknown member '" + it.key() + "' (expected " + names + ")";
            return false;
        }
    }
    return true;
}

bool ReadNumber(const nlohmann::json& value, float& out) {
    if (!value.is_number()) {
        return false;
    }
    // The finite check comes after the conversion: 1e39 is a finite double but becomes infinite as
    // a float.
    const float number = value.get<float>();
    if (!std::isfinite(number)) {
        return false;
    }
    out = number;
    return true;
}

bool ReadOptionalTime(const nlohmann::json& object, const char* key, float& out,
                      const std::string& where, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    // ReadNumber stores the number before its sign is tested, so after a failure out may hold the
    // negative value. A missing member leaves the caller's default in place.
    if (!ReadNumber(*it, out) || out < 0.0f) {
        error = where + ": " + key + " must be a number of seconds, 0 or more";
        return false;
    }
    return true;
}

bool ReadVector3(const nlohmann::json& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    // Filled aside first, so a bad third number leaves out untouched.
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(value[i], result[i])) {
            return false;
        }
    }
    out = result;
    return true;
}

bool IsDownwardPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return false;
    }
    size_t start = 0;
    // Whole parts are compared: "Panel/Title" gives "Panel" from 0 and "Title" from 6, while
    // "a/..b" passes because "..b" is not "..".
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = std::string_view(path).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

bool ReadAssetFile(const std::string& resourcePath, const char* kind, std::string& text) {
    const std::string file = ResourceLoader::FilePath(resourcePath, ".json");
    if (file.empty()) {
        Log::Error(resourcePath + ": not a resource path inside the asset folder");
        return false;
    }
    if (!ResourceLoader::ReadText(file, text)) {
        Log::Error(resourcePath + ": no " + kind + " at " + file);
        return false;
    }
    return true;
}

}  // namespace AnimationJson
