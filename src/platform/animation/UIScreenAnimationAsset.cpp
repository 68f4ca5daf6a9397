/*
 * Builds a screen animation from JSON text, checking it strictly: an unknown member, a wrong form
 * or a value out of range rejects the whole asset. Parse hands each of the three animations to
 * ParseAnimation, which hands each list entry to ParseTween, which reads its values through
 * ParseValue. The first failure writes a message naming the place and travels back up as false, so
 * a half-read asset is not returned.
 */
#include "platform/animation/UIScreenAnimationAsset.h"

#include <algorithm>

#include "platform/animation/AnimationJson.h"

namespace {

using nlohmann::json;
using Asset = UIScreenAnimationAsset;

// A value in the form its property takes; components tells how many of x, y, z it sets.
bool ParseValue(const json& source, Asset::Property property, glm::vec3& value, int& components) {
    float number = 0.0f;
    switch (property) {
        case Asset::Property::Opacity:
            if (!AnimationJson::ReadNumber(source, number) || number < 0.0f || number > 1.0f) {
                return false;
            }
            value = glm::vec3(number);
            components = 1;
            return true;
        case Asset::Property::Scale:
            // A plain number is tried first. Anything else falls through to the list form that
            // positions use, so 2 gives (2, 2, 2) with three components and [2, 3] sets x and y
            // alone.
            if (AnimationJson::ReadNumber(source, number)) {
                value = glm::vec3(number);  // one number scales evenly
                components = 3;
                return true;
            }
            [[fallthrough]];
        case Asset::Property::Position:
            if (!source.is_array() || source.size() < 2 || source.size() > 3) {
                return false;
            }
            // With two numbers z is not written and keeps what the caller had there. The component
            // count tells the player of the tween to leave z alone.
            for (size_t i = 0; i < source.size(); ++i) {
                if (!AnimationJson::ReadNumber(source[i], value[i])) {
                    return false;
                }
            }
            components = static_cast<int>(source.size());
            return true;
    }
    return false;
}

bool ParseTween(const json& source, const std::string& where, Asset::ScreenTween& tween,
                std::string& error) {
    // Both required members are checked here because indexing a const JSON object with a missing
    // key is undefined.
    if (!source.is_object() || !source.contains("property") || !source.contains("to")) {
        error = where +
                ": a tween is { \"path\": element, \"property\": ..., \"to\": ..., "
                "\"duration\": seconds }";
        return false;
    }
    if (!AnimationJson::OnlyMembers(source,
                                    {"path", "property", "from", "to", "delay", "duration", "ease"},
                                    where, error)) {
        return false;
    }
    if (auto it = source.find("path"); it != source.end()) {
        if (!it->is_string() || !AnimationJson::IsDownwardPath(it->get<std::string>())) {
            error = where + ": path must name the screen or one of its elements (\"Panel/Title\")";
            return false;
        }
        tween.path = it->get<std::string>();
    }
    const json& property = source["property"];
    if (property == "position") {
        tween.property = Asset::Property::Position;
    } else if (property == "scale") {
        tween.property = Asset::Property::Scale;
    } else if (property == "opacity") {
        tween.property = Asset::Property::Opacity;
    } else {
        error = where + ": property must be \"position\", \"scale\" or \"opacity\"";
        return false;
    }
    // Indexed by the property's enum value, so the texts must stay in the order Position, Scale,
    // Opacity.
    static const char* const kForms[] = {"[x, y] or [x, y, z] in canvas pixels",
                                         "a number or [x, y] or [x, y, z]", "a number from 0 to 1"};
    const std::string form = kForms[static_cast<int>(tween.property)];
    if (!ParseValue(source["to"], tween.property, tween.to, tween.components)) {
        error = where + ": to must be " + form;
        return false;
    }
    if (auto it = source.find("from"); it != source.end()) {
        int components = 0;
        // Both ends must set the same components. A to of [10, 20] sets two, so a from of [0, 0,
        // 5] with three is refused. For scale, 1 and [1, 1, 1] both set three and may be mixed.
        if (!ParseValue(*it, tween.property, tween.from, components) ||
            components != tween.components) {
            error = where + ": from must be " + form + ", in the same form as to";
            return false;
        }
        tween.hasFrom = true;
    }
    if (!AnimationJson::ReadOptionalTime(source, "delay", tween.delay, where, error) ||
        !AnimationJson::ReadOptionalTime(source, "duration", tween.duration, where, error)) {
        return false;
    }
    if (auto it = source.find("ease"); it != source.end()) {
        // Stays false for a value that is not a string, so a wrong type and an unknown name end in
        // the same message.
        bool known = false;
        if (it->is_string()) {
            tween.ease = EaseFromName(it->get<std::string>(), &known);
        }
        if (!known) {
            error =
                where + ": ease must name an ease such as \"Linear\", \"OutQuad\" or \"OutBack\"";
            return false;
        }
    }
    return true;
}

bool ParseAnimation(const json& source, const std::string& where, Asset::Animation& animation,
                    std::string& error) {
    if (!source.is_object()) {
        error = where + ": an animation is { \"delay\": seconds, \"tweens\": [...] }";
        return false;
    }
    if (!AnimationJson::OnlyMembers(source, {"delay", "tweens"}, where, error) ||
        !AnimationJson::ReadOptionalTime(source, "delay", animation.delay, where, error)) {
        return false;
    }
    if (auto it = source.find("tweens"); it != source.end()) {
        if (!it->is_array()) {
            error = where + ": tweens must be a list";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Asset::ScreenTween tween;
            // The place grows on the way down, so a message about the third intro tween starts
            // with "intro.tweens[2]".
            if (!ParseTween((*it)[i], where + ".tweens[" + std::to_string(i) + "]", tween, error)) {
                return false;
            }
            animation.tweens.push_back(std::move(tween));
        }
    }
    return true;
}

}  // namespace

float UIScreenAnimationAsset::Animation::Duration() const {
    float longest = 0.0f;
    for (const ScreenTween& tween : tweens) {
        // Tweens run side by side, so the latest end counts, not the sum. With an animation delay
        // of 0.5 and tweens of 0.2 + 0.3 and 0 + 0.4, the result is 0.5 + 0.5 = 1 second. Without
        // tweens it is the delay alone.
        longest = std::max(longest, tween.delay + tween.duration);
    }
    return delay + longest;
}

std::shared_ptr<UIScreenAnimationAsset> UIScreenAnimationAsset::Parse(const std::string& text,
                                                                      const std::string& path,
                                                                      std::string* error) {
    auto asset = std::make_shared<UIScreenAnimationAsset>();
    asset->path = path;
    // Messages are collected here because the caller may pass a null error.
    std::string problem;
    json root;
    bool good = AnimationJson::ParseObject(text, root, problem) &&
                AnimationJson::OnlyMembers(root, {"intro", "loop", "outro"}, "animation", problem);
    // The order must match Kind, since Get uses the enum value as the index into animations.
    const char* const kNames[] = {"intro", "loop", "outro"};
    for (int i = 0; good && i < 3; ++i) {
        // An absent animation is allowed and stays empty with a duration of 0, which the screen
        // takes to mean that there is no loop to repeat.
        if (root.contains(kNames[i])) {
            good = ParseAnimation(root[kNames[i]], kNames[i], asset->animations[i], problem);
        }
    }
    if (!good) {
        if (error != nullptr) {
            *error = problem;
        }
        return nullptr;
    }
    return asset;
}

std::shared_ptr<UIScreenAnimationAsset> UIScreenAnimationAsset::LoadAsset(
    const std::string& resourcePath) {
    return AnimationJson::LoadAsset<UIScreenAnimationAsset>(resourcePath, "screen animation");
}
