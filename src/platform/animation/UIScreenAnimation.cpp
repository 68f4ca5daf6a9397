#include "platform/animation/UIScreenAnimation.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/base/Log.h"
#include "platform/resources/Fields.h"
#include "platform/scene/CanvasGroup.h"
#include "platform/scene/SceneObject.h"

namespace {

using ScreenTween = UIScreenAnimationAsset::ScreenTween;
using Property = UIScreenAnimationAsset::Property;

// Writes the components a tween sets, keeping the others (a position given as [x, y] keeps z).
glm::vec3 Merge(glm::vec3 present, const glm::vec3& value, int components) {
    for (int i = 0; i < components; ++i) {
        present[i] = value[i];
    }
    return present;
}

using Read = glm::vec3 (SceneObject::*)() const;
using Write = void (SceneObject::*)(const glm::vec3&);

// A tween with a start value writes it when it starts (after its delay) as well as, for the first
// of its element and property, when the animation starts.
TweenHandle VectorTween(SceneObject& element, Read read, Write write, const ScreenTween& entry,
                        bool writeFromNow) {
    SceneObject* o = &element;
    const int components = entry.components;
    auto set = [o, read, write, components](const glm::vec3& v) {
        (o->*write)(Merge((o->*read)(), v, components));
    };
    const std::optional<glm::vec3> from =
        entry.hasFrom ? std::optional<glm::vec3>(entry.from) : std::nullopt;
    auto get = [o, read, set, from] {
        if (from) {
            set(*from);
        }
        return (o->*read)();
    };
    if (writeFromNow && from) {
        set(*from);
    }
    return Tween::Vector3(o, get, set, Merge((o->*read)(), entry.to, components), entry.duration);
}

TweenHandle OpacityTween(CanvasGroup& group, const ScreenTween& entry, bool writeFromNow) {
    CanvasGroup* g = &group;  // the tween ends with the group, so these run only while it lives
    const std::optional<float> from =
        entry.hasFrom ? std::optional<float>(entry.from.x) : std::nullopt;
    auto set = [g](float alpha) { g->alpha = alpha; };
    auto get = [g, from] {
        if (from) {
            g->alpha = *from;
        }
        return g->alpha;
    };
    if (writeFromNow && from) {
        g->alpha = *from;
    }
    return Tween::Float(g, get, set, entry.to.x, entry.duration);
}

}  // namespace

void UIScreenAnimation::Fields(FieldVisitor& visitor) {
    STAGESTRIKE_FIELD(visitor, Animation);
}

void UIScreenAnimation::Operations(OperationList& operations) {
    operations.Add("PlayIntro", [this] { Play(Kind::Intro); });
    operations.Add("PlayLoop", [this] { Play(Kind::Loop); });
    operations.Add("PlayOutro", [this] { Play(Kind::Outro); });
}

void UIScreenAnimation::OnEnabled() {
    Play(Kind::Intro);
}

void UIScreenAnimation::OnDisabled() {
    Stop();
}

std::shared_ptr<UIScreenAnimationAsset> UIScreenAnimation::Asset() {
    // Asked once per path: a missing asset is one error line, not one per play.
    if (!bindAttempted || boundPath != Animation.path) {
        bindAttempted = true;
        boundPath = Animation.path;
        Animation.loaded.reset();
        if (Animation.path.empty()) {
            Log::Error(Object().Name() +
                       ": UIScreenAnimation names no animation; set its "
                       "Animation field to the resource path of one");
        } else if (Animation.Get() == nullptr) {
            Log::Error(Object().Name() + ": UIScreenAnimation's " + Animation.path +
                       " does not load, so the screen does not animate");
        }
    }
    return Animation.loaded;
}

float UIScreenAnimation::Duration(Kind kind) {
    const std::shared_ptr<UIScreenAnimationAsset> asset = Asset();
    return asset != nullptr ? asset->Get(kind).Duration() : 0.0f;
}

void UIScreenAnimation::Stop() {
    routine.Stop();
    for (TweenHandle& tween : tweens) {
        tween.Kill();
    }
    tweens.clear();
}

void UIScreenAnimation::Play(Kind kind, float delay, std::function<void()> onComplete) {
    Stop();
    if (!IsActiveAndEnabled()) {
        return;  // nothing runs on an inactive screen; the intro plays when it becomes active
    }
    routine = StartRoutine(Run(kind, delay, std::move(onComplete)));
}

TimedRoutine UIScreenAnimation::Run(Kind kind, float delay, std::function<void()> onComplete) {
    const unsigned mine = ++plays;
    if (delay > 0.0f) {
        co_await Wait::Seconds(delay);
    }
    // Held here, so that a new asset path cannot pull the animation away from under the loop.
    const std::shared_ptr<UIScreenAnimationAsset> asset = Asset();
    if (asset != nullptr) {
        StartTweens(asset->Get(kind));
    }
    co_await Wait::Seconds(asset != nullptr ? asset->Get(kind).Duration() : 0.0f);
    if (onComplete) {
        onComplete();
    }
    // The completion may have started another animation; this one then ends here.
    if (kind == Kind::Outro || asset == nullptr || plays != mine) {
        co_return;
    }
    // A loop with no length would restart every frame without ever showing anything.
    const UIScreenAnimationAsset::Animation& loop = asset->Get(Kind::Loop);
    if (loop.Duration() <= 0.0f) {
        co_return;
    }
    for (;;) {
        StartTweens(loop);
        co_await Wait::Seconds(loop.Duration());
    }
}

void UIScreenAnimation::StartTweens(const UIScreenAnimationAsset::Animation& animation) {
    std::erase_if(tweens, [](const TweenHandle& tween) { return !tween.IsActive(); });
    // The first tween of each element and property shows its start value at once, so that an
    // element waiting out its delay does not flash at its resting place first; later ones take
    // over from where the earlier left it.
    std::vector<std::pair<SceneObject*, Property>> started;
    for (const ScreenTween& entry : animation.tweens) {
        SceneObject* element = Object().Find(entry.path);
        if (element == nullptr) {
            if (std::find(reported.begin(), reported.end(), entry.path) == reported.end()) {
                reported.push_back(entry.path);
                Log::Error(Object().Name() + ": " + boundPath + " animates '" + entry.path +
                           "', which is not an element of " + Object().Name() + "; it is skipped");
            }
            continue;
        }
        const auto key = std::make_pair(element, entry.property);
        const bool first = std::find(started.begin(), started.end(), key) == started.end();
        if (first) {
            started.push_back(key);
        }
        tweens.push_back(StartTween(entry, *element, animation.delay + entry.delay, first));
    }
}

TweenHandle UIScreenAnimation::StartTween(const ScreenTween& entry, SceneObject& element,
                                          float delay, bool writeFromNow) {
    TweenHandle handle;
    switch (entry.property) {
        case Property::Position:
            handle = VectorTween(element, &SceneObject::LocalPosition,
                                 &SceneObject::SetLocalPosition, entry, writeFromNow);
            break;
        case Property::Scale:
            handle = VectorTween(element, &SceneObject::LocalScale, &SceneObject::SetLocalScale,
                                 entry, writeFromNow);
            break;
        case Property::Opacity: {
            CanvasGroup* group = element.GetComponent<CanvasGroup>();
            if (group == nullptr) {
                group = &element.AddComponent<CanvasGroup>();
            }
            handle = OpacityTween(*group, entry, writeFromNow);
            break;
        }
    }
    return handle.SetEase(entry.ease).SetDelay(delay);
}
