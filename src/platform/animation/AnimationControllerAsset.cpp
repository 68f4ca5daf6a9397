/*
 * Parses the JSON text of a state machine into an asset whose conditions, transitions and speed
 * parameters refer to one another by index instead of by name. Parse walks the lists in dependency
 * order and appends each entry once it has been checked, so the helpers can look names up in the
 * part of the asset already built. The first problem ends the parse: a helper stores its message
 * in the shared Reader and returns false, and Parse then returns null rather than a partly filled
 * asset. The controller can therefore use the stored indices without checking them again.
 */
#include "platform/animation/AnimationControllerAsset.h"

#include "platform/animation/AnimationJson.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/base/Log.h"

namespace {

using nlohmann::json;
using Asset = AnimationControllerAsset;

// Collects the problem of the first bad member; every parser below returns false after setting it.
struct Reader {
    // A reference to the asset being filled, so lookups made through it see each parameter and
    // state as soon as Parse has appended it.
    const Asset& asset;
    std::string error;

    // Returns false so that a parser can record the problem and leave in one statement.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
};

// Stores the default of every kind as a float, so a bool default of true becomes 1.0. Without a
// default, the parameter keeps the initial value it was constructed with. The where text, such as
// "parameters[2]", starts the messages so that an error points to its entry.
bool ParseParameter(const json& source, const std::string& where, Asset::Parameter& parameter,
                    Reader& reader) {
    if (!source.is_object() || !source.contains("name") || !source.contains("type")) {
        return reader.Fail(where +
                           ": a parameter is { \"name\": ..., \"type\": \"bool\", "
                           "\"trigger\" or \"float\", \"default\": ... }");
    }
    // Unknown members are refused rather than ignored, so a misspelled "default" is an error
    // instead of a silently unused value. The helper writes its message straight into
    // reader.error, hence the plain return.
    if (!AnimationJson::OnlyMembers(source, {"name", "type", "default"}, where, reader.error)) {
        return false;
    }
    if (!source["name"].is_string() || source["name"].get<std::string>().empty()) {
        return reader.Fail(where + ": name must be a text");
    }
    parameter.name = source["name"].get<std::string>();
    const json& type = source["type"];
    auto initial = source.find("default");
    // A JSON value that is not a text compares unequal to all three words, so a number or null
    // here ends in the final else without a type check of its own.
    if (type == "bool") {
        parameter.kind = Asset::ParameterKind::Bool;
        if (initial != source.end()) {
            if (!initial->is_boolean()) {
                return reader.Fail(where + ": a bool's default is true or false");
            }
            parameter.initial = initial->get<bool>() ? 1.0f : 0.0f;
        }
    } else if (type == "trigger") {
        parameter.kind = Asset::ParameterKind::Trigger;
        if (initial != source.end()) {
            return reader.Fail(where + ": a trigger has no default; it starts unset");
        }
    } else if (type == "float") {
        parameter.kind = Asset::ParameterKind::Float;
        if (initial != source.end() && !AnimationJson::ReadNumber(*initial, parameter.initial)) {
            return reader.Fail(where + ": a float's default is a number");
        }
    } else {
        return reader.Fail(where + ": type must be \"bool\", \"trigger\" or \"float\"");
    }
    return true;
}

// Needs the parameters to be parsed already, because speedParameter is resolved to an index here.
// The clip is optional: a state without one moves nothing and has no length to wait for.
bool ParseState(const json& source, const std::string& where, Asset::State& state, Reader& reader) {
    if (!source.is_object() || !source.contains("name")) {
        return reader.Fail(where + ": a state is { \"name\": ..., \"clip\": resource path }");
    }
    if (!AnimationJson::OnlyMembers(source, {"name", "clip", "speed", "speedParameter"}, where,
                                    reader.error)) {
        return false;
    }
    if (!source["name"].is_string() || source["name"].get<std::string>().empty()) {
        return reader.Fail(where + ": name must be a text");
    }
    state.name = source["name"].get<std::string>();
    if (auto it = source.find("clip"); it != source.end()) {
        if (!it->is_string() || it->get<std::string>().empty()) {
            return reader.Fail(where + ": clip must be the resource path of a clip");
        }
        const std::string clipPath = it->get<std::string>();
        // The clip is loaded as part of parsing, so one clip that does not load makes the whole
        // controller fail here, not later when the state is first entered.
        state.clip = ResourceLoader::Load<AnimationClip>(clipPath);
        if (!state.clip) {
            return reader.Fail(where + ": the clip " + clipPath +
                               " does not load (its own error line says why)");
        }
    }
    if (auto it = source.find("speed"); it != source.end()) {
        // Zero is accepted and holds the clip still; negative speeds are refused, as clips are not
        // played backwards.
        if (!AnimationJson::ReadNumber(*it, state.speed) || state.speed < 0.0f) {
            return reader.Fail(where + ": speed must be a number, 0 or more");
        }
    }
    if (auto it = source.find("speedParameter"); it != source.end()) {
        // Anything but a text gives -1, the same result as an unknown name, so one test covers
        // both. That test must come before the kind is read, since -1 is no index.
        const int index = it->is_string() ? reader.asset.FindParameter(it->get<std::string>()) : -1;
        if (index < 0 || reader.asset.Parameters()[index].kind != Asset::ParameterKind::Float) {
            return reader.Fail(where + ": speedParameter must name a float parameter");
        }
        state.speedParameter = index;
    }
    return true;
}

// The parameter's kind decides which tests are allowed, so the parameter is resolved first. For a
// float parameter Speed, "is": "greater" with "value": 2 becomes the test Greater with threshold
// 2, which holds at 2.5 but not at exactly 2.
bool ParseCondition(const json& source, const std::string& where, Asset::Condition& condition,
                    Reader& reader) {
    if (!source.is_object() || !source.contains("parameter")) {
        return reader.Fail(where + ": a condition is { \"parameter\": name, \"is\": ... }");
    }
    if (!AnimationJson::OnlyMembers(source, {"parameter", "is", "value"}, where, reader.error)) {
        return false;
    }
    const json& name = source["parameter"];
    condition.parameter =
        name.is_string() ? reader.asset.FindParameter(name.get<std::string>()) : -1;
    if (condition.parameter < 0) {
        return reader.Fail(where + ": parameter must name a parameter of this controller");
    }
    const Asset::ParameterKind kind = reader.asset.Parameters()[condition.parameter].kind;
    // An absent "is" becomes null here. Null matches none of the words, so bools and floats refuse
    // it below, while a trigger accepts it because it has just one possible test.
    const json test = source.value("is", json());
    switch (kind) {
        case Asset::ParameterKind::Bool:
            // The test is the text "true" or "false"; a bare JSON true does not equal the text and
            // is refused.
            if (test != "true" && test != "false") {
                return reader.Fail(where + ": a bool is tested with \"is\": \"true\" or \"false\"");
            }
            condition.test = test == "true" ? Asset::Test::IsTrue : Asset::Test::IsFalse;
            break;
        case Asset::ParameterKind::Trigger:
            if (!test.is_null() && test != "set") {
                return reader.Fail(where + ": a trigger is tested with \"is\": \"set\"");
            }
            condition.test = Asset::Test::IsSet;
            break;
        case Asset::ParameterKind::Float:
            // The presence check must come before source["value"]: reading a missing member of a
            // constant JSON object is not allowed by the library.
            if ((test != "greater" && test != "less") || !source.contains("value") ||
                !AnimationJson::ReadNumber(source["value"], condition.threshold)) {
                return reader.Fail(where +
                                   ": a float is tested with \"is\": \"greater\" or \"less\" "
                                   "and a number \"value\"");
            }
            condition.test = test == "greater" ? Asset::Test::Greater : Asset::Test::Less;
            break;
    }
    // A value on a bool or trigger would have no effect, so it is reported instead of dropped.
    if (kind != Asset::ParameterKind::Float && source.contains("value")) {
        return reader.Fail(where + ": only float conditions take a value");
    }
    return true;
}

// Needs the full list of states, since from and to may name any of them, including ones listed
// after each other in either order. Conditions are optional; an empty list is treated like an
// absent one and holds at once.
bool ParseTransition(const json& source, const std::string& where, Asset::Transition& transition,
                     Reader& reader) {
    if (!source.is_object() || !source.contains("to")) {
        return reader.Fail(where +
                           ": a transition is { \"from\": state (absent: any state), "
                           "\"to\": state, \"conditions\": [...], \"exitTime\": ... }");
    }
    if (!AnimationJson::OnlyMembers(source, {"from", "to", "conditions", "exitTime"}, where,
                                    reader.error)) {
        return false;
    }
    // Gives -1 both for a value that is not a text and for an unknown state, so the callers need
    // one test for the two mistakes.
    auto stateIndex = [&](const json& name) {
        return name.is_string() ? reader.asset.FindState(name.get<std::string>()) : -1;
    };
    // When from is absent the field keeps its initial value, which Parse later compares with
    // kAnyState. A from that is present but wrong must fail here, or a misspelled state would turn
    // into a transition from anywhere.
    if (auto it = source.find("from"); it != source.end()) {
        transition.from = stateIndex(*it);
        if (transition.from < 0) {
            return reader.Fail(where + ": from must name a state (leave it out for any state)");
        }
    }
    transition.to = stateIndex(source["to"]);
    if (transition.to < 0) {
        return reader.Fail(where + ": to must name a state");
    }
    if (auto it = source.find("conditions"); it != source.end()) {
        if (!it->is_array()) {
            return reader.Fail(where + ": conditions must be a list");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Asset::Condition condition;
            // The position is added to the path, giving for example "transitions[3].conditions[0]"
            // in the message.
            if (!ParseCondition((*it)[i], where + ".conditions[" + std::to_string(i) + "]",
                                condition, reader)) {
                return false;
            }
            transition.conditions.push_back(condition);
        }
    }
    // An absent exit time leaves the field as constructed. The controller reads a negative value
    // as no waiting and 0 or more as a multiple of the clip's length, so 1 means the end of the
    // first play.
    if (source.contains("exitTime")) {
        transition.exitTime = 0.0f;
        if (!AnimationJson::ReadOptionalTime(source, "exitTime", transition.exitTime, where,
                                             reader.error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Compares names exactly, in list order, and returns -1 when none matches. The index stays valid
// because parsing only appends to the list; the controller uses the same index for its own array
// of values.
int AnimationControllerAsset::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Same contract as FindParameter. During parsing it sees just the states appended so far, which is
// what the duplicate check relies on.
int AnimationControllerAsset::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns null on the first problem and copies the message to error, which may be null when the
// caller doesn't want it. On success error is not written.
std::shared_ptr<AnimationControllerAsset> AnimationControllerAsset::Parse(const std::string& text,
                                                                          const std::string& path,
                                                                          std::string* error) {
    auto asset = std::make_shared<AnimationControllerAsset>();
    asset->path = path;
    Reader reader{*asset, {}};
    auto fail = [&]() -> std::shared_ptr<AnimationControllerAsset> {
        if (error != nullptr) {
            *error = reader.error;
        }
        return nullptr;
    };

    json root;
    // The order matters: the member check needs root to hold a parsed object, so it runs only if
    // ParseObject succeeded.
    if (!AnimationJson::ParseObject(text, root, reader.error) ||
        !AnimationJson::OnlyMembers(root, {"parameters", "states", "defaultState", "transitions"},
                                    "controller", reader.error)) {
        return fail();
    }
    // Parameters and states first: conditions and transitions refer to them by name.
    for (const char* list : {"parameters", "states", "transitions"}) {
        // All three lists are checked for their type before any entry is read, so the loops below
        // can index them as arrays.
        if (root.contains(list) && !root[list].is_array()) {
            reader.Fail(std::string(list) + " must be a list");
            return fail();
        }
    }
    // An absent list reads as this empty one, so its loop runs zero times and needs no separate
    // branch.
    const json none = json::array();
    const json& parameters = root.contains("parameters") ? root["parameters"] : none;
    for (size_t i = 0; i < parameters.size(); ++i) {
        Parameter parameter;
        const std::string where = "parameters[" + std::to_string(i) + "]";
        if (!ParseParameter(parameters[i], where, parameter, reader)) {
            return fail();
        }
        // Checked before the entry is appended, or the search would find the entry itself. Names
        // must be unique because lookups return the first match, leaving a second one out of
        // reach.
        if (asset->FindParameter(parameter.name) >= 0) {
            reader.Fail(where + ": a second parameter named '" + parameter.name + "'");
            return fail();
        }
        asset->parameters.push_back(std::move(parameter));
    }
    const json& states = root.contains("states") ? root["states"] : none;
    // At least one state is required because the controller enters a default state as soon as it
    // binds and then always has a current one.
    if (states.empty()) {
        reader.Fail("states must list at least one state");
        return fail();
    }
    for (size_t i = 0; i < states.size(); ++i) {
        State state;
        const std::string where = "states[" + std::to_string(i) + "]";
        if (!ParseState(states[i], where, state, reader)) {
            return fail();
        }
        if (asset->FindState(state.name) >= 0) {
            reader.Fail(where + ": a second state named '" + state.name + "'");
            return fail();
        }
        asset->states.push_back(std::move(state));
    }
    // Resolved after all states are in, so it may name any of them. When it is absent, the asset
    // keeps its initial default.
    if (auto it = root.find("defaultState"); it != root.end()) {
        asset->defaultState = it->is_string() ? asset->FindState(it->get<std::string>()) : -1;
        if (asset->defaultState < 0) {
            reader.Fail("defaultState must name a state (leave it out for the first)");
            return fail();
        }
    }
    const json& transitions = root.contains("transitions") ? root["transitions"] : none;
    for (size_t i = 0; i < transitions.size(); ++i) {
        Transition transition;
        if (!ParseTransition(transitions[i], "transitions[" + std::to_string(i) + "]", transition,
                             reader)) {
            return fail();
        }
        // Taken before the append, so it is the position the transition is about to get. If
        // transitions 0 and 2 leave Idle and 1 leaves any state, Idle's list becomes 0, 2 and the
        // any-state list 1. File order is thereby kept in each list, and the controller tries them
        // in that order.
        const int index = static_cast<int>(asset->transitions.size());
        if (transition.from == Transition::kAnyState) {
            asset->anyStateTransitions.push_back(index);
        } else {
            // ParseTransition has made sure that a from other than kAnyState is a valid state
            // index.
            asset->states[transition.from].transitions.push_back(index);
        }
        // Moved last, because from is still read above.
        asset->transitions.push_back(std::move(transition));
    }
    return asset;
}

std::shared_ptr<AnimationControllerAsset> AnimationControllerAsset::LoadAsset(
    const std::string& resourcePath) {
    // The template does the loading for this asset type; the text is a readable name for the kind
    // of asset.
    return AnimationJson::LoadAsset<AnimationControllerAsset>(resourcePath, "animation controller");
}
