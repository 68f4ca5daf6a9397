#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

// Shape checks shared by the animation asset parsers. Each returns false and fills error with a
// message that names the place ("tracks[2].keys[0]") and what was expected.
namespace AnimationJson {

// Parses text as one JSON object; error says what is wrong when it is not.
bool ParseObject(const std::string& text, nlohmann::json& out, std::string& error);

// Every member of object is one of the allowed names.
bool OnlyMembers(const nlohmann::json& object, std::initializer_list<const char*> allowed,
                 const std::string& where, std::string& error);

// A finite number.
bool ReadNumber(const nlohmann::json& value, float& out);
// A finite number that is zero or more, read from member key when present.
bool ReadOptionalTime(const nlohmann::json& object, const char* key, float& out,
                      const std::string& where, std::string& error);
// [x, y, z] of finite numbers.
bool ReadVector3(const nlohmann::json& value, glm::vec3& out);

// An element path: relative, staying inside the object it starts from ("" or "." is that
// object itself); no "..", no leading '/'.
bool IsDownwardPath(const std::string& path);

// Reads assets/<resourcePath>.json; false, with an error line naming the path and what kind of
// asset was looked for, when there is no such file.
bool ReadAssetFile(const std::string& resourcePath, const char* kind, std::string& text);

// The LoadAsset of an asset type with a static Parse(text, path, &error): logs why the asset does
// not load and gives null.
template <class T>
std::shared_ptr<T> LoadAsset(const std::string& resourcePath, const char* kind) {
    std::string text;
    if (!ReadAssetFile(resourcePath, kind, text)) {
        return nullptr;
    }
    std::string error;
    std::shared_ptr<T> asset = T::Parse(text, resourcePath, &error);
    if (!asset) {
        Log::Error(resourcePath + ": " + error);
    }
    return asset;
}

}  // namespace AnimationJson
