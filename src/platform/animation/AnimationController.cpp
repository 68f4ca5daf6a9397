/*
 * Runs a state machine against scene objects: it resolves the asset's names to indices and object
 * references once, then steps through time from one stop to the next. Bind does the resolving and
 * is reached lazily from the parameter calls, the state queries and Advance, so values, targets
 * and state can be used only after it returns true. Within Advance, TryTransition picks the state,
 * NextEvent and NextExitPoint say where the clip must stop next, and Deliver hands events to
 * components. Enter resets the clock and the event cursor together, because both count from the
 * moment the state was entered.
 */
#include "platform/animation/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/animation/AnimationSystem.h"
#include "platform/base/Log.h"
#include "platform/resources/Fields.h"
#include "platform/scene/SceneObject.h"

namespace {

// Frame times summed in floats fall a hair short of a moment written in a clip; an event or exit
// time this close to the end of the step belongs to this frame. Clip seconds.
constexpr double kSlack = 1e-6;

// Content can make a step loop without end (two states whose transitions always hold, a looping
// clip a microsecond long full of events); past these counts the rest of the frame is dropped.
constexpr int kMaxTransitionsPerStep = 64;
constexpr int kMaxStopsPerStep = 10000;

const char* KindName(AnimationControllerAsset::ParameterKind kind) {
    switch (kind) {
        case AnimationControllerAsset::ParameterKind::Bool:
            return "bool";
        case AnimationControllerAsset::ParameterKind::Trigger:
            return "trigger";
        case AnimationControllerAsset::ParameterKind::Float:
            return "float";
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "";
}

}  // namespace

void AnimationController::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, Controller);
}

void AnimationController::OnCreated() {
    GetWorld().Subsystem<AnimationSystem>().Add(*this);
}

void AnimationController::OnDestroyed() {
    // This lookup can come back null, and then there is no list to leave. OnCreated uses the other
    // accessor because it needs the system to be there.
    if (AnimationSystem* system = GetWorld().FindSubsystem<AnimationSystem>()) {
        system->Remove(*this);
    }
}

void AnimationController::SetController(const std::string& resourcePath) {
    Controller = AssetRef<AnimationControllerAsset>(resourcePath);
    // Forgetting the earlier attempt forces a full bind even when the path is the same, so
    // parameters and state start over in that case too.
    bindAttempted = false;
    Bind();
}

const AnimationControllerAsset* AnimationController::ControllerAsset() {
    return Bind() ? asset.get() : nullptr;
}

// The key decides what counts as a repeat, not the message. Keys stay in the list across rebinds,
// so a problem reported once stays quiet afterwards even if its message would now read
// differently.
void AnimationController::ReportOnce(const std::string& key, const std::string& message) {
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) {
        return;
    }
    reported.push_back(key);
    Log::Error(message);
}

// Returns whether a state machine is ready to use. The outcome is remembered per path, failure
// included: a path that did not load is not tried again on each call, only after the path changes
// or SetController asks for it. On success values has one entry per parameter, targets one row per
// state, and state is a valid index.
bool AnimationController::Bind() {
    // Templates fill the field directly, so a changed path is noticed here, not in a setter.
    if (bindAttempted && boundPath == Controller.path) {
        return asset != nullptr;
    }
    bindAttempted = true;
    boundPath = Controller.path;
    // Counted before anything can fail, so Advance also notices a handler whose rebind left no
    // asset, and returns before using it.
    ++bindings;
    asset.reset();
    values.clear();
    targets.clear();
    state = -1;
    const std::string& name = Object().Name();
    if (Controller.path.empty()) {
        ReportOnce("no asset", name +
                                   ": AnimationController names no state machine; set its "
                                   "Controller field to the resource path of one");
        return false;
    }
    // Drop what was loaded earlier before calling Get, so the result belongs to the path being
    // bound now.
    Controller.loaded.reset();
    if (Controller.Get() == nullptr) {
        ReportOnce("no asset " + boundPath, name + ": AnimationController's " + boundPath +
                                                " does not load, so it animates nothing");
        return false;
    }
    asset = Controller.loaded;
    for (const Asset::Parameter& parameter : asset->Parameters()) {
        values.push_back(parameter.kind == Asset::ParameterKind::Trigger ? 0.0f
                                                                         : parameter.initial);
    }
    for (const Asset::State& s : asset->States()) {
        // A state without a clip still gets its empty row, because ApplyPose picks the row by
        // state index.
        std::vector<ObjectRef<SceneObject>>& found = targets.emplace_back();
        if (!s.clip) {
            continue;
        }
        for (const AnimationClip::Track& track : s.clip->Tracks()) {
            SceneObject* target = Object().Find(track.path);
            if (target == nullptr) {
                ReportOnce("track " + s.clip->Path() + " " + track.path,
                           name + ": the track '" + track.path + "' of " + s.clip->Path() +
                               " finds no object under " + name + "; it is skipped");
            }
            // A missing object is stored as null rather than left out: ApplyPose pairs found[i]
            // with track i, and a gap would shift every later track onto the wrong object.
            found.emplace_back(target);
        }
    }
    Enter(asset->DefaultState());
    return true;
}

// Turns a name into an index into values, or -1 when there is no asset, no such name, or the name
// belongs to another kind. Callers must check for 0 or more before indexing. The kind is part of
// the report key, so asking for "Run" as a bool and as a float gives two separate messages.
int AnimationController::ParameterIndex(std::string_view name, Asset::ParameterKind kind) {
    if (!Bind()) {
        return -1;
    }
    const int index = asset->FindParameter(name);
    if (index < 0 || asset->Parameters()[index].kind != kind) {
        const std::string wanted =
            std::string(KindName(kind)) + " parameter '" + std::string(name) + "'";
        ReportOnce(wanted, Object().Name() + ": the state machine " + asset->Path() + " has no " +
                               wanted + "; add it there or fix the name");
        return -1;
    }
    return index;
}

void AnimationController::SetBool(std::string_view name, bool value) {
    if (int i = ParameterIndex(name, Asset::ParameterKind::Bool); i >= 0) {
        values[i] = value ? 1.0f : 0.0f;
    }
}

bool AnimationController::GetBool(std::string_view name) {
    const int i = ParameterIndex(name, Asset::ParameterKind::Bool);
    return i >= 0 && values[i] != 0.0f;
}

void AnimationController::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(name, Asset::ParameterKind::Float); i >= 0) {
        values[i] = value;
    }
}

float AnimationController::GetFloat(std::string_view name) {
    const int i = ParameterIndex(name, Asset::ParameterKind::Float);
    return i >= 0 ? values[i] : 0.0f;
}

void AnimationController::SetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, Asset::ParameterKind::Trigger); i >= 0) {
        values[i] = 1.0f;
    }
}

void AnimationController::ResetTrigger(std::string_view name) {
    if (int i = ParameterIndex(name, Asset::ParameterKind::Trigger); i >= 0) {
        values[i] = 0.0f;
    }
}

bool AnimationController::GetTrigger(std::string_view name) {
    const int i = ParameterIndex(name, Asset::ParameterKind::Trigger);
    return i >= 0 && values[i] != 0.0f;
}

bool AnimationController::IsInState(std::string_view stateName) {
    return Bind() && asset->States()[state].name == stateName;
}

std::string_view AnimationController::CurrentStateName() {
    // The view points into the asset's own text, so it should not be kept across a rebind.
    return Bind() ? std::string_view(asset->States()[state].name) : std::string_view();
}

// ---- The step ----

void AnimationController::Enter(int stateIndex) {
    state = stateIndex;
    played = 0.0;
    nextEvent = 0;
    eventCycle = 0;
}

// Every condition must hold, and then the exit time if there is one; a transition with neither can
// be taken at once. Nothing is changed here, so a trigger stays set when another condition of the
// same transition fails.
bool AnimationController::CanTake(const Asset::Transition& transition) const {
    for (const Asset::Condition& condition : transition.conditions) {
        const float value = values[condition.parameter];
        bool holds = false;
        switch (condition.test) {
            case Asset::Test::IsTrue:
            case Asset::Test::IsSet:
                holds = value != 0.0f;
                break;
            case Asset::Test::IsFalse:
                holds = value == 0.0f;
                break;
            case Asset::Test::Greater:
                holds = value > condition.threshold;
                break;
            case Asset::Test::Less:
                holds = value < condition.threshold;
                break;
        }
        if (!holds) {
            return false;
        }
    }
    // A negative exit time means the transition does not wait for the clip.
    if (transition.exitTime < 0.0f) {
        return true;
    }
    const AnimationClip* clip = asset->States()[state].clip.get();
    const double length = clip != nullptr ? clip->Length() : 0.0;
    // The exit time is a multiple of the clip's length: 0.75 of a 2 second clip is reached at 1.5
    // clip seconds. As played is not wrapped, 1.5 on the same clip means 3.0 seconds, halfway
    // through the second play. Without a length there is nothing to wait for.
    return length <= 0.0 || played + kSlack >= transition.exitTime * length;
}

// Clears just the triggers this transition tests; others stay set for later transitions.
void AnimationController::Take(const Asset::Transition& transition) {
    for (const Asset::Condition& condition : transition.conditions) {
        if (condition.test == Asset::Test::IsSet) {
            values[condition.parameter] = 0.0f;
        }
    }
    Enter(transition.to);
}

// Takes at most one transition and reports whether it did; Advance calls again to follow a chain.
// Within each list the first that can be taken wins, so list order is priority. A state's own
// transition may lead back to itself, which restarts it.
bool AnimationController::TryTransition() {
    // From any state first, but never into the state already playing: a condition that keeps
    // holding would otherwise restart it at every check.
    for (int index : asset->AnyStateTransitions()) {
        const Asset::Transition& transition = asset->Transitions()[index];
        if (transition.to != state && CanTake(transition)) {
            Take(transition);
            return true;
        }
    }
    for (int index : asset->States()[state].transitions) {
        const Asset::Transition& transition = asset->Transitions()[index];
        if (CanTake(transition)) {
            Take(transition);
            return true;
        }
    }
    return false;
}

double AnimationController::PlayRate() const {
    const Asset::State& current = asset->States()[state];
    double rate = current.speed;
    // The parameter multiplies the state's speed: speed 1.5 with a parameter of 2 plays 3 clip
    // seconds per game second.
    if (current.speedParameter >= 0) {
        rate *= values[current.speedParameter];
    }
    // Clips do not play backwards; a negative or broken speed holds the clip where it is.
    return std::isfinite(rate) && rate > 0.0 ? rate : 0.0;
}

// Gives the moment of the cursor's event on the same unwrapped clock as played. With a 2 second
// clip, an event at 0.5 and eventCycle 3, that is 3 * 2 + 0.5 = 6.5. When it returns false, time
// is left untouched: the clip has no events, or has passed its last one without looping.
bool AnimationController::NextEvent(double& time) const {
    const AnimationClip* clip = asset->States()[state].clip.get();
    if (clip == nullptr || nextEvent >= clip->Events().size()) {
        return false;
    }
    time = eventCycle * static_cast<double>(clip->Length()) + clip->Events()[nextEvent].time;
    return true;
}

// Call only after NextEvent returned true for this state, since the clip is used without a null
// check. A clip that does not loop leaves the cursor one past the last event, which NextEvent
// reads as finished.
void AnimationController::StepEventCursor() {
    const AnimationClip& clip = *asset->States()[state].clip;
    ++nextEvent;
    // A looping clip passes its events again in every play; a clip of no length plays once.
    if (nextEvent == clip.Events().size() && clip.Loops() && clip.Length() > 0.0f) {
        nextEvent = 0;
        ++eventCycle;
    }
}

// Finds the nearest exit time still ahead, whether or not the transition's conditions hold;
// Advance stops there and TryTransition decides. Conditions can't be judged earlier, because an
// event on the way may change a parameter.
bool AnimationController::NextExitPoint(double& time) const {
    const AnimationClip* clip = asset->States()[state].clip.get();
    if (clip == nullptr || clip->Length() <= 0.0f) {
        return false;  // nothing to wait for: such exit times hold at once
    }
    bool found = false;
    auto consider = [&](int index) {
        const float exitTime = asset->Transitions()[index].exitTime;
        const double point = static_cast<double>(exitTime) * clip->Length();
        // Strictly later than played: a point already reached has had its check, and returning it
        // again would stop the step at the same place over and over.
        if (exitTime >= 0.0f && point > played && (!found || point < time)) {
            time = point;
            found = true;
        }
    };
    for (int index : asset->AnyStateTransitions()) {
        consider(index);
    }
    for (int index : asset->States()[state].transitions) {
        consider(index);
    }
    return found;
}

void AnimationController::ApplyPose() {
    const AnimationClip* clip = asset->States()[state].clip.get();
    if (clip == nullptr) {
        return;
    }
    const double length = clip->Length();
    // A looping clip wraps and any other holds its last moment: with played at 5.0 and a length of
    // 2.0, the first is posed at 1.0 and the second at 2.0.
    const double local =
        clip->Loops() && length > 0.0 ? std::fmod(played, length) : std::min(played, length);
    const std::vector<ObjectRef<SceneObject>>& found = targets[state];
    for (size_t i = 0; i < clip->Tracks().size(); ++i) {
        if (SceneObject* target = found[i].Get(); target != nullptr) {
            clip->Tracks()[i].Apply(*target, static_cast<float>(local));
        }
    }
}

void AnimationController::Deliver(const AnimationClip::Event& event) {
    SceneObject& object = Object();
    // Collected first: a handler may add components to the object or remove some.
    std::vector<ObjectRef<Component>> receivers;
    for (const auto& component : object.Components()) {
        if (!component->IsBeingDestroyed() && component->HasOperation(event.operation)) {
            receivers.emplace_back(component.get());
        }
    }
    const std::string& clip = asset->States()[state].clip->Path();
    if (receivers.empty()) {
        Log::Error(object.Name() + ": the event '" + event.operation + "' of " + clip +
                   " reaches no component; list it in the Operations() of a component on " +
                   object.Name());
        return;
    }
    for (const ObjectRef<Component>& receiver : receivers) {
        // Looked up again for each receiver, because an earlier handler may have destroyed this
        // one.
        Component* component = receiver.Get();
        if (component == nullptr || component->IsBeingDestroyed()) {
            continue;
        }
        try {
            component->Invoke(event.operation, event.argument);
        } catch (const std::exception& error) {
            Log::Error(object.Name() + ": the event '" + event.operation + "' of " + clip +
                       " failed in " + std::string(component->TypeName()) + ": " + error.what());
        }
    }
}

void AnimationController::Advance(float seconds) {
    // Written as a negated test so that a NaN frame time is turned away along with zero and
    // negative ones.
    if (!(seconds > 0.0f) || !Bind()) {
        return;  // a frozen game holds every animation
    }
    // Compared after each event. A count is used rather than the asset pointer because a handler
    // may bind the same asset again, which also resets state and cursor.
    const unsigned binding = bindings;
    const std::shared_ptr<Asset> keep = asset;  // an event that rebinds must not free the event
    double remaining = seconds;                 // game seconds of this frame not yet played
    int transitions = 0;
    for (int stops = 0;; ++stops) {
        if (stops == kMaxStopsPerStep) {
            ReportOnce("stops", Object().Name() + ": " + asset->Path() + " stops more than " +
                                    std::to_string(kMaxStopsPerStep) +
                                    " times in one frame; a looping clip is too short for its "
                                    "events, so the rest of the frame is dropped");
            break;
        }
        // Checked before any time is played and again after every stop. A transition uses up no
        // time, so the new state starts at 0 with the whole of remaining.
        if (TryTransition()) {
            if (++transitions == kMaxTransitionsPerStep) {
                ReportOnce("transitions",
                           Object().Name() + ": " + asset->Path() + " keeps changing state " +
                               "within one frame (now in " + asset->States()[state].name +
                               "); check that its transitions' conditions cannot all hold at once");
                break;
            }
            continue;
        }
        const double rate = PlayRate();
        // Example: a looping 1 second clip with an event at 0.9, played 0.5, rate 2 and 0.5 game
        // seconds left gives end 1.5. The step stops at 0.9 and remaining drops by 0.4 / 2 to 0.3.
        // The next round again computes 0.9 + 0.3 * 2 = 1.5, the event's next moment 1.9 lies
        // beyond it, and the frame finishes there.
        const double end = played + remaining * rate;
        double eventTime = 0.0;
        double exitPoint = 0.0;
        const bool eventDue = NextEvent(eventTime) && eventTime <= end + kSlack;
        const bool exitDue = NextExitPoint(exitPoint) && exitPoint <= end + kSlack;
        if (!eventDue && !exitDue) {
            played = std::max(played, end);
            break;
        }
        // An event and an exit time at the same moment: the event first, then the transition.
        const bool atEvent = eventDue && (!exitDue || eventTime <= exitPoint);
        const double at = atEvent ? eventTime : exitPoint;
        // At rate 0 the clip stands still, but an event or exit time at the current moment can
        // still be due; dividing by the rate must then be skipped.
        if (rate > 0.0) {
            // The slack lets a stop lie slightly past end, which would otherwise leave a tiny
            // negative remainder.
            remaining = std::max(0.0, remaining - (at - played) / rate);
        }
        played = std::max(played, at);
        if (atEvent) {
            const AnimationClip::Event& event = asset->States()[state].clip->Events()[nextEvent];
            // The cursor moves on before the handler runs. Moved afterwards, it would skip an
            // event of the new state if the handler had rebound the controller.
            StepEventCursor();
            ApplyPose();  // a handler sees the pose of the moment its event fires at
            Deliver(event);
            // A handler may disable or rebind this controller, or remove its object: then nothing
            // more fires and the pose stays as it is.
            if (bindings != binding || !IsActiveAndEnabled()) {
                return;
            }
        }
    }
    // Reached also when one of the limits cut the frame short, so the objects show the state and
    // moment the step got to.
    ApplyPose();
}
