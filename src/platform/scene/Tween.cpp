/*
 * Moves values towards an end value over time. Make wraps a getter and setter in closures on a
 * shared TweenState, the current world's runner owns that state, and Update advances it. Handles
 * refer to it weakly, so calls on one whose tween is gone do nothing. The tracked target guards
 * the closures, which may hold raw pointers to it.
 */
#include "platform/scene/Tween.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = state.lock()) {
        s->ease = ease;
    }
    return *this;
}

// Replaces whatever delay is left. On a tween that has already begun, it holds the value in place
// until the delay runs out, then continues from the same elapsed time.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto s = state.lock()) {
        s->delay = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (auto s = state.lock()) {
        s->unscaled = unscaled;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto s = state.lock()) {
        s->onComplete = std::move(callback);
    }
    return *this;
}

bool TweenHandle::IsActive() const {
    auto s = state.lock();
    return s && !s->done;
}

// Without complete, the value stays where it is and the callback isn't called. With it, the value
// jumps to the end, unless the target is gone.
void TweenHandle::Kill(bool complete) {
    auto s = state.lock();
    if (!s || s->done) {
        return;
    }
    // Set before the callback, so a Kill from inside it returns at once and Update skips this
    // tween.
    s->done = true;
    if (complete && s->target) {
        if (!s->started) {
            s->captureStart();
        }
        s->apply(1.0f);
        if (s->onComplete) {
            s->onComplete();
        }
    }
}

TweenHandle TweenRunner::Add(std::shared_ptr<TweenState> tween) {
    std::weak_ptr<TweenState> handle = tween;
    tweens.push_back(std::move(tween));
    return TweenHandle(handle);
}

void TweenRunner::Update() {
    const GameTime& time = world.Time();
    // Completions may start new tweens; those begin in the next frame.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Holds the state through the callbacks, which may add tweens and make the vector
        // reallocate.
        std::shared_ptr<TweenState> tween = tweens[i];
        if (tween->done) {
            continue;
        }
        if (!tween->target) {
            tween->done = true;
            continue;
        }
        float dt = tween->unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (tween->delay > 0.0f) {
            tween->delay -= dt;
            if (tween->delay > 0.0f) {
                continue;
            }
            // Time left over from the delay goes into the animation: with 0.1 s of delay left and
            // a step of 0.25 s, the tween begins 0.15 s in.
            dt = -tween->delay;
            tween->delay = 0.0f;
        }
        // The start value is read only once the delay is over, so changes made to it in the
        // meantime count.
        if (!tween->started) {
            tween->started = true;
            tween->captureStart();
        }
        tween->elapsed += dt;
        // A duration of zero or less ends in the first step and avoids the division. Otherwise 0.5
        // s of a 2 s tween gives 0.25, capped at 1 when a step overshoots.
        const float fraction =
            tween->duration <= 0.0f ? 1.0f : std::min(tween->elapsed / tween->duration, 1.0f);
        tween->apply(Evaluate(tween->ease, fraction));
        if (fraction >= 1.0f) {
            // Set first, so IsActive is already false inside the callback.
            tween->done = true;
            if (tween->onComplete) {
                tween->onComplete();
            }
        }
    }
    std::erase_if(tweens, [](const std::shared_ptr<TweenState>& t) { return t->done; });
}

namespace Tween {

namespace {

template <class Value, class Getter, class Setter>
TweenHandle Make(Trackable* target, Getter getter, Setter setter, Value end, float duration) {
    World* world = World::Current();
    if (world == nullptr || target == nullptr) {
        return {};
    }
    auto state = std::make_shared<TweenState>();
    // Shared by both closures: captureStart writes it and apply reads it. It holds the end value
    // until then.
    auto start = std::make_shared<Value>(end);
    state->target = target;
    state->duration = duration;
    state->captureStart = [start, getter] { *start = getter(); };
    // A start of 2, an end of 10 and an eased value of 0.25 give 4.
    state->apply = [start, setter, end](float eased) { setter(*start + (end - *start) * eased); };
    return world->Tweens().Add(std::move(state));
}

}  // namespace

TweenHandle Float(Trackable* target, std::function<float()> getter,
                  std::function<void(float)> setter, float end, float duration) {
    return Make<float>(target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Vector2(Trackable* target, std::function<glm::vec2()> getter,
                    std::function<void(const glm::vec2&)> setter, glm::vec2 end, float duration) {
    return Make<glm::vec2>(target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Vector3(Trackable* target, std::function<glm::vec3()> getter,
                    std::function<void(const glm::vec3&)> setter, glm::vec3 end, float duration) {
    return Make<glm::vec3>(target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle Color(Trackable* target, std::function<glm::vec4()> getter,
                  std::function<void(const glm::vec4&)> setter, glm::vec4 end, float duration) {
    return Make<glm::vec4>(target, std::move(getter), std::move(setter), end, duration);
}

TweenHandle LocalScale(SceneObject& object, glm::vec3 end, float duration) {
    SceneObject* o = &object;
    return Vector3(
        o, [o] { return o->LocalScale(); }, [o](const glm::vec3& v) { o->SetLocalScale(v); }, end,
        duration);
}

TweenHandle LocalPosition(SceneObject& object, glm::vec3 end, float duration) {
    SceneObject* o = &object;
    return Vector3(
        o, [o] { return o->LocalPosition(); }, [o](const glm::vec3& v) { o->SetLocalPosition(v); },
        end, duration);
}

TweenHandle Position(SceneObject& object, glm::vec3 end, float duration) {
    SceneObject* o = &object;
    return Vector3(
        o, [o] { return o->Position(); }, [o](const glm::vec3& v) { o->SetPosition(v); }, end,
        duration);
}

// Each angle is blended as a plain number: half way from 350 to 10 is 180, the long way round,
// while an end of 370 passes through 360.
TweenHandle LocalEulerAngles(SceneObject& object, glm::vec3 end, float duration) {
    SceneObject* o = &object;
    return Vector3(
        o, [o] { return o->LocalEulerAngles(); },
        [o](const glm::vec3& v) { o->SetLocalEulerAngles(v); }, end, duration);
}

}  // namespace Tween
