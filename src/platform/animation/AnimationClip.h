#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/Operations.h"

class SceneObject;

// A keyframed animation of an object and its descendants, with events, loaded from a JSON file
// under assets/ (format in README.md, "For content makers") and shared by every controller that
// plays it.
class AnimationClip {
public:
    enum class Property { Position, Rotation, Scale, Active };

    struct Key {
        float time;       // seconds from the clip's start
        glm::vec3 value;  // local position, Euler degrees, local scale; active is x (0 or 1)
    };

    struct Track {
        std::string path;  // from the animated object: "" or "." is the object itself
        Property property = Property::Position;
        bool step = false;      // hold each key until the next instead of blending
        std::vector<Key> keys;  // by time, at least one

        glm::vec3 Sample(float time) const;
        void Apply(SceneObject& target, float time) const;
    };

    struct Event {
        float time;  // seconds from the clip's start, within its length
        std::string operation;
        OperationArgument argument;  // nothing, or one plain value
    };

    static std::shared_ptr<AnimationClip> Parse(const std::string& text, const std::string& path,
                                                std::string* error);
    // For the ResourceLoader: assets/<path>.json.
    static std::shared_ptr<AnimationClip> LoadAsset(const std::string& resourcePath);

    const std::string& Path() const { return path; }
    float Length() const { return length; }  // seconds
    bool Loops() const { return loop; }
    const std::vector<Track>& Tracks() const { return tracks; }
    const std::vector<Event>& Events() const { return events; }  // by time, ties in file order

private:
    std::string path;
    float length = 0.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events;
};
