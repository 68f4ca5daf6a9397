#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/ObjectRef.h"

class Component;
class World;
struct RoutineState;

// A routine that runs across frames, written as a C++20 coroutine:
//
//   TimedRoutine Door::Open() {
//       animator->SetTrigger("Gate");
//       co_await Wait::Seconds(1.5f);   // game time; 0 resumes next frame
//       co_await Wait::NextFrame();
//       auto closed = [this] { return IsClosed(); };
//       co_await Wait::Until(closed);    // name a capturing lambda first: g++ 12 mis-compiles
//                                        // one written inside the co_await expression
//       co_await otherHandle;            // until another routine ends
//       co_await OtherRoutine();         // starts it on the same owner and waits for it
//   }
//
// A routine is started on an owner component (Component::StartRoutine); its steps up to the first
// wait run inside the starting call. It ends when its owner's object is destroyed or deactivated,
// or when stopped through its handle.
class TimedRoutine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;

        TimedRoutine get_return_object() {
            return TimedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedRoutine() = default;
    explicit TimedRoutine(Handle h) : handle(h) {}
    TimedRoutine(TimedRoutine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    TimedRoutine& operator=(TimedRoutine&& other) noexcept;
    TimedRoutine(const TimedRoutine&) = delete;
    TimedRoutine& operator=(const TimedRoutine&) = delete;
    ~TimedRoutine();

    // Hands the coroutine over to whoever runs it.
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    Handle handle;
};

// The caller's view of a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state(std::move(s)) {}

    bool IsRunning() const;
    void Stop();

    bool await_ready() const { return !IsRunning(); }
    bool await_suspend(TimedRoutine::Handle waiter);
    void await_resume() const {}

private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineState> state;
};

struct TimedRoutine::NestedAwaiter {
    TimedRoutine routine;
    RoutineHandle started;
    bool await_ready() const { return false; }
    bool await_suspend(TimedRoutine::Handle waiter);
    void await_resume() const {}
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Routine, Condition };

struct RoutineState {
    TimedRoutine::Handle coroutine;
    ObjectRef<Component> owner;
    World* world = nullptr;
    WaitKind wait = WaitKind::None;
    uint64_t waitFrame = 0;   // frame in which the wait began
    double resumeTime = 0.0;  // for timed waits, on the clock of the wait's kind
    std::shared_ptr<RoutineState> awaited;
    std::function<bool()> condition;
    std::vector<std::weak_ptr<RoutineState>> waiters;
    bool running = false;        // on the call stack right now
    bool stopRequested = false;  // stop at the next wait
    bool done = false;
};

namespace Wait {

struct Awaiter {
    WaitKind kind;
    float seconds = 0.0f;
    std::function<bool()> condition;

    bool await_ready() const { return false; }
    void await_suspend(TimedRoutine::Handle waiter);
    void await_resume() const {}
};

inline Awaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0f, {}};
}
// Game time, scaled and frozen at time scale 0. Zero or less resumes in the next frame.
inline Awaiter Seconds(float seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
// Unscaled time, which runs on while the game is frozen.
inline Awaiter RealSeconds(float seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
// Checked once a frame from the next frame on.
inline Awaiter Until(std::function<bool()> condition) {
    return {WaitKind::Condition, 0.0f, std::move(condition)};
}

}  // namespace Wait

// Runs the routines of one world: resumes those whose waits have ended, once a frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world(world) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, TimedRoutine routine);
    void ResumeReady();
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopOwnedBy(const Component& owner);
    void StopAll();
    size_t RunningCount() const;

private:
    bool IsReady(const RoutineState& state) const;
    bool OwnerIsLive(const RoutineState& state) const;
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);

    World& world;
    std::vector<std::shared_ptr<RoutineState>> routines;
};
