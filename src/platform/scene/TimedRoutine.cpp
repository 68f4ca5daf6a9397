/*
 * Runs coroutines a stretch at a time. Start takes the frame out of its TimedRoutine, ties it to a
 * shared RoutineState and runs it to its first wait. Awaiters write into that state what the
 * routine waits for, and ResumeReady tests it on later calls. Finish destroys the frame and
 * resumes the routines waiting for it, while handles hold the state weakly and read as ended once
 * it is gone.
 */
#include "platform/scene/TimedRoutine.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

// Setting done here is how Resume, once resume() returns, learns that the body ran to its end. The
// frame stays suspended, so Finish is what destroys it.
std::suspend_always TimedRoutine::promise_type::final_suspend() noexcept {
    if (state) {
        state->done = true;
    }
    return {};
}

void TimedRoutine::promise_type::unhandled_exception() {
    // Nothing may escape into the frame loop; the routine just ends.
    try {
        // Rethrows the exception in flight so the clauses below can sort it by type. Once this
        // method returns, the coroutine goes on to final_suspend, so waiters continue as after a
        // normal end.
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("TimedRoutine: a routine ended with an exception: ") + error.what());
    } catch (...) {
        Log::Error("TimedRoutine: a routine ended with an unknown exception");
    }
}

TimedRoutine& TimedRoutine::operator=(TimedRoutine&& other) noexcept {
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

TimedRoutine::~TimedRoutine() {
    if (handle) {
        handle.destroy();
    }
}

// The routine moves into the awaiter, which lives in the waiting coroutine's frame until
// await_suspend passes it to Start.
TimedRoutine::NestedAwaiter TimedRoutine::operator co_await() && {
    return NestedAwaiter{std::move(*this), {}};
}

// Returning false lets the waiter go on at once. That happens when its owner or world is gone,
// when Start refuses the routine, or when the nested routine already ended inside Start without
// waiting.
bool TimedRoutine::NestedAwaiter::await_suspend(TimedRoutine::Handle waiter) {
    RoutineState& waiting = *waiter.promise().state;
    Component* owner = waiting.owner.Get();
    if (owner == nullptr || waiting.world == nullptr) {
        return false;
    }
    started = waiting.world->Routines().Start(*owner, std::move(routine));
    return started.await_suspend(waiter);
}

bool RoutineHandle::IsRunning() const {
    std::shared_ptr<RoutineState> target = state.lock();
    return target && !target->done;
}

void RoutineHandle::Stop() {
    std::shared_ptr<RoutineState> target = state.lock();
    if (target && !target->done && target->world != nullptr) {
        target->world->Routines().Stop(target);
    }
}

// Links both ways: the waiter holds the target's state strongly, so done stays readable, while the
// target lists its waiters weakly, so the two states don't keep each other alive.
bool RoutineHandle::await_suspend(TimedRoutine::Handle waiter) {
    std::shared_ptr<RoutineState> target = state.lock();
    if (!target || target->done) {
        return false;
    }
    std::shared_ptr<RoutineState> waiting = waiter.promise().state;
    waiting->wait = WaitKind::Routine;
    waiting->awaited = target;
    target->waiters.push_back(waiting);
    return true;
}

void Wait::Awaiter::await_suspend(TimedRoutine::Handle waiter) {
    RoutineState& state = *waiter.promise().state;
    const GameTime& time = state.world->Time();
    state.wait = kind;
    state.waitFrame = time.frameCount;
    // The deadline is absolute, on the clock IsReady will compare: Seconds(1.5) begun at game time
    // 10 gives 11.5.
    state.resumeTime = (kind == WaitKind::RealSeconds ? time.unscaledTime : time.time) + seconds;
    state.condition = condition;
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Component& owner, TimedRoutine routine) {
    // From here the TimedRoutine no longer owns the frame, so each path below has to destroy it or
    // give it to a state.
    TimedRoutine::Handle coroutine = routine.Release();
    if (!coroutine) {
        return {};
    }
    if (!owner.Object().ActiveInHierarchy()) {
        coroutine.destroy();
        Log::Error("TimedRoutine: cannot start a routine on " + owner.Object().Name() +
                   ", which is inactive; activate the object first");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->coroutine = coroutine;
    state->owner = &owner;
    state->world = &world;
    // Must be set before the first resume, because the awaiters reach the state through the
    // promise.
    coroutine.promise().state = state;
    routines.push_back(state);
    // Runs the first steps now, so the routine may already be done when the caller gets its
    // handle.
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::ResumeReady() {
    // Routines started while this runs are appended and wait at least until the next frame.
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, since a resumed routine may start others and make the vector reallocate.
        std::shared_ptr<RoutineState> state = routines[i];
        if (state->done || state->running) {
            continue;
        }
        // Tested before IsReady, so a condition that captures its owner isn't called once the
        // owner is gone.
        if (!OwnerIsLive(*state)) {
            Finish(state);
        } else if (IsReady(*state)) {
            Resume(state);
        }
    }
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

// A frame can't be destroyed while it executes, so a running routine is only flagged, and Resume
// finishes it when control comes back.
void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (state->running) {
        // It is on the call stack right now; it ends at its next wait.
        state->stopRequested = true;
    } else {
        Finish(state);
    }
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    // Stopping one routine can resume its waiters, which may start more. The size is therefore
    // read again on each pass, so additions with the same owner are stopped too.
    for (size_t i = 0; i < routines.size(); ++i) {
        std::shared_ptr<RoutineState> state = routines[i];
        if (!state->done && state->owner.Get() == &owner) {
            Stop(state);
        }
    }
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < routines.size(); ++i) {
        std::shared_ptr<RoutineState> state = routines[i];
        if (!state->done) {
            Stop(state);
        }
    }
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

size_t RoutineScheduler::RunningCount() const {
    // Finished entries stay in the list until the next sweep, so its size would count too many.
    return static_cast<size_t>(std::count_if(routines.begin(), routines.end(),
                                             [](const auto& state) { return !state->done; }));
}

bool RoutineScheduler::IsReady(const RoutineState& state) const {
    // Frame times summed in floats fall a hair short of the same wait written as a float.
    constexpr double kSlack = 1e-6;
    const GameTime& time = world.Time();
    switch (state.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return time.frameCount > state.waitFrame;
        case WaitKind::Seconds:
            // The frame test makes Seconds(0) wait: begun in frame 100, its deadline has already
            // passed, yet it is ready only from frame 101.
            return time.frameCount > state.waitFrame && time.time + kSlack >= state.resumeTime;
        case WaitKind::RealSeconds:
            return time.frameCount > state.waitFrame &&
                   time.unscaledTime + kSlack >= state.resumeTime;
        case WaitKind::Routine:
            // No frame test here, so a waiter can go on in the very frame in which the awaited
            // routine ended.
            return !state.awaited || state.awaited->done;
        case WaitKind::Condition:
            return time.frameCount > state.waitFrame && (!state.condition || state.condition());
    }
    return true;
}

bool RoutineScheduler::OwnerIsLive(const RoutineState& state) const {
    Component* owner = state.owner.Get();
    return owner != nullptr && !owner->IsBeingDestroyed() && owner->Object().ActiveInHierarchy();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    // The old wait is cleared before resuming, because the next co_await writes its own during
    // resume(); clearing afterwards would wipe it.
    state->wait = WaitKind::None;
    state->awaited.reset();
    state->condition = nullptr;
    state->running = true;
    state->coroutine.resume();
    state->running = false;
    if (state->done || state->stopRequested) {
        Finish(state);
    }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state) {
    if (state->coroutine) {
        TimedRoutine::Handle coroutine = state->coroutine;
        // Emptied before destroy(), so destructors in the frame that lead back here don't destroy
        // it twice.
        state->coroutine = {};
        // The frame's promise holds a reference to the state; the caller's keeps it alive.
        coroutine.destroy();
    }
    state->done = true;
    state->awaited.reset();
    state->condition = nullptr;
    // A routine waiting for this one goes on in the same frame, as if the nested call returned.
    std::vector<std::weak_ptr<RoutineState>> waiters = std::move(state->waiters);
    for (const std::weak_ptr<RoutineState>& weakWaiter : waiters) {
        std::shared_ptr<RoutineState> waiter = weakWaiter.lock();
        // A waiter may have been stopped, or have moved on to another wait, since it was listed;
        // comparing awaited catches the latter.
        if (!waiter || waiter->done || waiter->running || waiter->awaited != state) {
            continue;
        }
        // This recurses along a chain: if A waits for B and B for C, the end of C resumes B, and
        // if B then ends, A follows in the same call.
        if (OwnerIsLive(*waiter)) {
            Resume(waiter);
        } else {
            Finish(waiter);
        }
    }
}
