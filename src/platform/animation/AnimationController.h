#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationControllerAsset.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/scene/Component.h"

// Plays a model's state machine: the asset named by Controller gives the parameters, the states
// of layer 0 and their transitions; this component keeps the parameter values and the current
// state, moves the animated objects to the clip's pose and delivers the clip's events to every
// component of its own object that lists the event's operation, enabled or not (an event is a
// message to the object, like a button's; only the ticks of a disabled component stop).
//
// Each frame's animation step, in order: the transitions whose conditions hold fire (a trigger is
// consumed by the transition it fires), then the state's clip advances by the frame time, scaled
// by the state's speed and its speed parameter. Every event the clip passes fires once, in time
// order, whatever the frame time: the step stops at each event (and each exit time), fires it,
// and checks the transitions again, so the rest of the frame plays in the state it leads to. An
// event at the clip's end therefore fires before the state leaves.
//
// A disabled controller (SetEnabled(false)) keeps its pose, its state and its parameters and
// fires nothing; enabled again, it goes on from where it stopped.
class AnimationController final : public Component {
public:
    STAGESTRIKE_COMPONENT(AnimationController)

    AssetRef<AnimationControllerAsset> Controller;  // resource path of the state machine

    void Fields(FieldVisitor& visitor) override;

    // Starts over with another state machine: its parameter defaults and its default state.
    void SetController(const std::string& resourcePath);
    // The state machine in use; null when none is named or it does not load.
    const AnimationControllerAsset* ControllerAsset();

    // Parameters by name. A name the controller does not have, or of another kind, is logged
    // (once per name) and the call does nothing or reads false / 0.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Set and not yet consumed by a transition.
    bool GetTrigger(std::string_view name);

    // Whether the current state of layer 0 has this name.
    bool IsInState(std::string_view stateName);
    // Empty without a state machine.
    std::string_view CurrentStateName();

    // The animation step; seconds of game time. Run by AnimationSystem for every active, enabled
    // controller.
    void Advance(float seconds);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    using Asset = AnimationControllerAsset;

    bool Bind();
    int ParameterIndex(std::string_view name, Asset::ParameterKind kind);
    void ReportOnce(const std::string& key, const std::string& message);

    bool TryTransition();
    bool CanTake(const Asset::Transition& transition) const;
    void Take(const Asset::Transition& transition);
    void Enter(int stateIndex);
    double PlayRate() const;  // clip seconds per game second
    bool NextEvent(double& time) const;
    void StepEventCursor();
    bool NextExitPoint(double& time) const;
    void ApplyPose();
    void Deliver(const AnimationClip::Event& event);

    std::shared_ptr<Asset> asset;
    std::string boundPath;
    bool bindAttempted = false;
    unsigned bindings = 0;  // counts binds, so a step notices an event that rebinds

    std::vector<float> values;  // per parameter; bools and triggers are 0 or 1
    int state = -1;
    double played = 0.0;  // clip seconds since the state was entered, not wrapped at loops
    // The next event the clip will pass: event index within the clip, in its cycle-th play.
    size_t nextEvent = 0;
    long eventCycle = 0;
    // The objects each state's tracks move, found once at bind time.
    std::vector<std::vector<ObjectRef<SceneObject>>> targets;
    std::vector<std::string> reported;
};
