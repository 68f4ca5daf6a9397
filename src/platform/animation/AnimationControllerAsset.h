#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

// A state machine description loaded from a JSON file under assets/ (format in README.md, "For
// content makers"): named parameters, the states of layer 0 with their clips, and the transitions
// between them. Shared by every AnimationController that names it; each controller keeps its own
// parameter values and current state.
class AnimationControllerAsset {
public:
    enum class ParameterKind { Bool, Trigger, Float };

    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Bool;
        float initial = 0.0f;  // a float's value; 1 for a bool that starts true
    };

    // What a condition asks of its parameter.
    enum class Test { IsTrue, IsFalse, IsSet, Greater, Less };

    struct Condition {
        int parameter = 0;  // index into Parameters()
        Test test = Test::IsTrue;
        float threshold = 0.0f;  // for Greater and Less
    };

    struct Transition {
        static constexpr int kAnyState = -1;
        int from = kAnyState;  // state index, or any state
        int to = 0;
        std::vector<Condition> conditions;  // all must hold
        // The transition waits until the state has played this many clip lengths (1 is the end
        // of the first play); below 0 it does not wait.
        float exitTime = -1.0f;
    };

    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // null: an empty state that holds the pose
        float speed = 1.0f;                   // clip seconds per second
        int speedParameter = -1;              // a float parameter multiplying speed, or none
        std::vector<int> transitions;         // indices into Transitions(), in file order
    };

    static std::shared_ptr<AnimationControllerAsset> Parse(const std::string& text,
                                                           const std::string& path,
                                                           std::string* error);
    // For the ResourceLoader: assets/<path>.json; the clips load with it.
    static std::shared_ptr<AnimationControllerAsset> LoadAsset(const std::string& resourcePath);

    const std::string& Path() const { return path; }
    const std::vector<Parameter>& Parameters() const { return parameters; }
    const std::vector<State>& States() const { return states; }
    const std::vector<Transition>& Transitions() const { return transitions; }
    // Transitions from any state, checked before those of the current state.
    const std::vector<int>& AnyStateTransitions() const { return anyStateTransitions; }
    int DefaultState() const { return defaultState; }

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

private:
    std::string path;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<int> anyStateTransitions;
    int defaultState = 0;
};
