/*
 * Reads an animation clip from JSON text and sets a scene object to the clip's state at a given
 * time. Parse checks the root object and hands each list entry to ParseTrack or ParseEvent, and
 * ParseTrack hands its keys to ParseKey. The first problem ends the parse, with a message that
 * names the place, and no partial clip is returned. Keys and events are sorted while loading, and
 * a track without keys is refused; Track::Sample relies on both when it searches the keys, and
 * Apply writes the sampled value to the object.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/animation/AnimationJson.h"
#include "platform/scene/SceneObject.h"

namespace {

using nlohmann::json;

// Names must match exactly, including case. On failure the output is left as it was.
bool ParseProperty(const std::string& name, AnimationClip::Property& out) {
    static const std::pair<const char*, AnimationClip::Property> kNames[] = {
        {"position", AnimationClip::Property::Position},
        {"rotation", AnimationClip::Property::Rotation},
        {"scale", AnimationClip::Property::Scale},
        {"active", AnimationClip::Property::Active},
    };
    for (const auto& [text, property] : kNames) {
        if (name == text) {
            out = property;
            return true;
        }
    }
    return false;
}

// The property has to be known beforehand, because it decides whether the value is a boolean or a
// vector.
bool ParseKey(const json& source, AnimationClip::Property property, const std::string& where,
              AnimationClip::Key& key, std::string& error) {
    // Tested before anything is read: indexing a const json object with a missing member is not
    // allowed.
    if (!source.is_object() || !source.contains("time") || !source.contains("value")) {
        error = where + ": a key is { \"time\": seconds, \"value\": ... }";
        return false;
    }
    if (!AnimationJson::OnlyMembers(source, {"time", "value"}, where, error)) {
        return false;
    }
    if (!AnimationJson::ReadNumber(source["time"], key.time) || key.time < 0.0f) {
        error = where + ": time must be a number of seconds, 0 or more";
        return false;
    }
    const json& value = source["value"];
    if (property == AnimationClip::Property::Active) {
        if (!value.is_boolean()) {
            error = where + ": an active key's value is true or false";
            return false;
        }
        // Active is stored as a vector like the other properties, 1 or 0 in every component; Apply
        // reads x back.
        key.value = glm::vec3(value.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    if (!AnimationJson::ReadVector3(value, key.value)) {
        error = where + ": value must be [x, y, z]";
        return false;
    }
    return true;
}

bool ParseTrack(const json& source, const std::string& where, AnimationClip::Track& track,
                std::string& error) {
    if (!source.is_object()) {
        error = where + ": a track is an object";
        return false;
    }
    if (!AnimationJson::OnlyMembers(source, {"path", "property", "interpolation", "keys"}, where,
                                    error)) {
        return false;
    }
    // Optional: without it the path stays empty, which means the animated object itself.
    if (auto it = source.find("path"); it != source.end()) {
        if (!it->is_string() || !AnimationJson::IsDownwardPath(it->get<std::string>())) {
            error =
                where + ": path must name the object or one of its descendants (\"Model/Barrel\")";
            return false;
        }
        track.path = it->get<std::string>();
    }
    // Required, unlike path and interpolation, and read before the keys, since ParseKey depends on
    // it.
    auto property = source.find("property");
    if (property == source.end() || !property->is_string() ||
        !ParseProperty(property->get<std::string>(), track.property)) {
        error = where + ": property must be \"position\", \"rotation\", \"scale\" or \"active\"";
        return false;
    }
    if (auto it = source.find("interpolation"); it != source.end()) {
        if (!it->is_string() || (*it != "linear" && *it != "step")) {
            error = where + ": interpolation must be \"linear\" or \"step\"";
            return false;
        }
        track.step = *it == "step";
    }
    // An object is either shown or not: there is nothing in between to blend.
    track.step = track.step || track.property == AnimationClip::Property::Active;
    auto keys = source.find("keys");
    // At least one key is needed because Sample falls back on the first key and Parse takes the
    // last one for the clip's length.
    if (keys == source.end() || !keys->is_array() || keys->empty()) {
        error = where + ": keys must be a list of at least one key";
        return false;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        AnimationClip::Key key{};
        // The place grows with the nesting, so a message can begin with tracks[0].keys[2].
        if (!ParseKey((*keys)[i], track.property, where + ".keys[" + std::to_string(i) + "]", key,
                      error)) {
            return false;
        }
        track.keys.push_back(key);
    }
    // The file may list keys in any order. Keys at the same time keep their file order, which
    // allows a jump: with 0 at 0 s, 5 at 1 s and 9 at 1 s, the value climbs towards 5 and is 9
    // from 1 s on.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return true;
}

bool ParseEvent(const json& source, const std::string& where, AnimationClip::Event& event,
                std::string& error) {
    if (!source.is_object() || !source.contains("time") || !source.contains("operation")) {
        error = where + ": an event is { \"time\": seconds, \"operation\": name }";
        return false;
    }
    if (!AnimationJson::OnlyMembers(source, {"time", "operation", "argument"}, where, error)) {
        return false;
    }
    if (!AnimationJson::ReadNumber(source["time"], event.time) || event.time < 0.0f) {
        error = where + ": time must be a number of seconds, 0 or more";
        return false;
    }
    if (!source["operation"].is_string() || source["operation"].get<std::string>().empty()) {
        error = where + ": operation must be the name of an operation";
        return false;
    }
    event.operation = source["operation"].get<std::string>();
    // Without this member the argument stays empty.
    if (auto it = source.find("argument"); it != source.end()) {
        float number = 0.0f;
        // The order of the tests decides the argument's type. Whole numbers are caught before
        // ReadNumber, so 3 is passed on as an int, while 3.0 is not an integer to the JSON library
        // and becomes a float.
        if (it->is_boolean()) {
            event.argument = it->get<bool>();
        } else if (it->is_number_integer()) {
            event.argument = it->get<int>();
        } else if (AnimationJson::ReadNumber(*it, number)) {
            event.argument = number;
        } else if (it->is_string()) {
            event.argument = it->get<std::string>();
        } else {
            error = where + ": argument must be one plain value (true/false, number or text)";
            return false;
        }
    }
    return true;
}

}  // namespace

// Before the first key the first value holds, and from the last key on the last one does, so any
// time may be asked for. With 0 at 1 s and 10 at 3 s, a time of 1.5 s gives a fraction of 0.25 and
// a value of 2.5.
glm::vec3 AnimationClip::Track::Sample(float time) const {
    // The first key later than the time; the value sits between it and the one before.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& key) { return t < key.time; });
    if (next == keys.begin()) {
        return keys.front().value;
    }
    // The first key was ruled out above, so there is a key before next to step back to.
    if (next == keys.end() || step) {
        return std::prev(next)->value;
    }
    const Key& before = *std::prev(next);
    const float span = next->time - before.time;
    // The search leaves before.time <= time < next->time, so the fraction runs from 0 up to but
    // not including 1.
    const float fraction = span > 0.0f ? (time - before.time) / span : 1.0f;
    return before.value + (next->value - before.value) * fraction;
}

void AnimationClip::Track::Apply(SceneObject& target, float time) const {
    const glm::vec3 value = Sample(time);
    switch (property) {
        case Property::Position:
            target.SetLocalPosition(value);
            break;
        case Property::Rotation:
            // Blended as angles, so a key of 360 after 0 makes a whole turn.
            target.SetLocalEulerAngles(value);
            break;
        case Property::Scale:
            target.SetLocalScale(value);
            break;
        case Property::Active:
            // Turns the stored 1 or 0 back into a flag, with the threshold halfway between.
            target.SetActive(value.x >= 0.5f);
            break;
    }
}

// Returns null on a problem. The root's members are all optional, so an empty object gives a clip
// of length 0 with no tracks or events.
std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& text,
                                                    const std::string& path, std::string* error) {
    std::string problem;
    auto clip = std::make_shared<AnimationClip>();
    clip->path = path;
    // Every failure leaves through here, so that callers who pass no error string are served too.
    auto fail = [&](std::string message) -> std::shared_ptr<AnimationClip> {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return nullptr;
    };

    json root;
    // The member check runs only once the text has been parsed into root; both report through
    // problem.
    if (!AnimationJson::ParseObject(text, root, problem) ||
        !AnimationJson::OnlyMembers(root, {"length", "loop", "tracks", "events"}, "clip",
                                    problem)) {
        return fail(problem);
    }
    if (auto it = root.find("loop"); it != root.end()) {
        if (!it->is_boolean()) {
            return fail("loop must be true or false");
        }
        clip->loop = it->get<bool>();
    }
    if (auto it = root.find("tracks"); it != root.end()) {
        if (!it->is_array()) {
            return fail("tracks must be a list");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Track track;
            if (!ParseTrack((*it)[i], "tracks[" + std::to_string(i) + "]", track, problem)) {
                return fail(problem);
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    if (auto it = root.find("events"); it != root.end()) {
        if (!it->is_array()) {
            return fail("events must be a list");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Event event{};
            if (!ParseEvent((*it)[i], "events[" + std::to_string(i) + "]", event, problem)) {
                return fail(problem);
            }
            clip->events.push_back(std::move(event));
        }
        // Stable, so that events at the same moment stay in the order the file gives them. The
        // checks on the clip's end below also count on the latest event being last.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }

    // Without a length the clip ends at its last key or event.
    float lastMoment = 0.0f;
    for (const Track& track : clip->tracks) {
        // The keys are sorted by now and never empty, so the last one is the track's latest.
        lastMoment = std::max(lastMoment, track.keys.back().time);
    }
    if (!clip->events.empty()) {
        lastMoment = std::max(lastMoment, clip->events.back().time);
    }
    // Set before the optional member is read, so that it stands as the default.
    clip->length = lastMoment;
    if (!AnimationJson::ReadOptionalTime(root, "length", clip->length, "clip", problem)) {
        return fail(problem);
    }
    // Looking at the last event is enough, as they are sorted. An event at 2.5 s in a clip with a
    // length of 2 is refused, one at exactly 2 s is accepted. Only events are held to this; keys
    // may lie beyond a given length.
    if (!clip->events.empty() && clip->events.back().time > clip->length) {
        return fail("the event '" + clip->events.back().operation + "' at " +
                    std::to_string(clip->events.back().time) + " s lies after the clip's end at " +
                    std::to_string(clip->length) +
                    " s and would never fire; move it or lengthen the clip");
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& resourcePath) {
    return AnimationJson::LoadAsset<AnimationClip>(resourcePath, "animation clip");
}
