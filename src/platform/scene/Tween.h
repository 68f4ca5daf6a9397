#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/base/Ease.h"
#include "platform/scene/ObjectRef.h"

class SceneObject;
class World;

struct TweenState {
    ObjectRef<Trackable> target;
    std::function<void()> captureStart;  // reads the present value when the tween starts
    std::function<void(float)> apply;    // writes the value for an eased fraction
    std::function<void()> onComplete;
    float duration = 0.0f;  // seconds
    float delay = 0.0f;     // seconds before the tween starts
    float elapsed = 0.0f;
    Ease ease = Ease::Linear;
    bool unscaled = false;  // runs on real time, through a frozen game
    bool started = false;
    bool done = false;
};

// The caller's view of a running tween; the setters chain.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : state(std::move(s)) {}

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetUnscaled(bool unscaled = true);
    TweenHandle& OnComplete(std::function<void()> callback);

    bool IsActive() const;
    // Stops the tween; with complete, jumps to the end value and runs the completion first.
    void Kill(bool complete = false);

private:
    std::weak_ptr<TweenState> state;
};

// Advances the tweens of one world once a frame. A tween whose target is destroyed stops
// silently; its completion does not run.
class TweenRunner {
public:
    explicit TweenRunner(World& world) : world(world) {}

    TweenHandle Add(std::shared_ptr<TweenState> tween);
    void Update();
    void Clear() { tweens.clear(); }
    size_t ActiveCount() const { return tweens.size(); }

private:
    World& world;
    std::vector<std::shared_ptr<TweenState>> tweens;
};

// Value animations from the present value to an end value over a duration, linear unless an ease
// is set. The target bounds the tween's lifetime. Several may run on one value at once.
namespace Tween {

TweenHandle Float(Trackable* target, std::function<float()> getter,
                  std::function<void(float)> setter, float end, float duration);
TweenHandle Vector2(Trackable* target, std::function<glm::vec2()> getter,
                    std::function<void(const glm::vec2&)> setter, glm::vec2 end, float duration);
TweenHandle Vector3(Trackable* target, std::function<glm::vec3()> getter,
                    std::function<void(const glm::vec3&)> setter, glm::vec3 end, float duration);
TweenHandle Color(Trackable* target, std::function<glm::vec4()> getter,
                  std::function<void(const glm::vec4&)> setter, glm::vec4 end, float duration);

TweenHandle LocalScale(SceneObject& object, glm::vec3 end, float duration);
TweenHandle LocalPosition(SceneObject& object, glm::vec3 end, float duration);
TweenHandle Position(SceneObject& object, glm::vec3 end, float duration);
TweenHandle LocalEulerAngles(SceneObject& object, glm::vec3 end, float duration);

}  // namespace Tween
