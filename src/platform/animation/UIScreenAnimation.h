#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/UIScreenAnimationAsset.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/scene/Component.h"
#include "platform/scene/Tween.h"

// The animations of a screen, on its top-level object: the intro plays whenever the screen becomes
// active and goes on into the loop, which repeats until another animation starts; the outro is
// started by whoever takes the screen away, who reads its duration to know when it is over.
// Opacity is the alpha of a CanvasGroup on the element, added when the element has none.
class UIScreenAnimation : public Component {
public:
    STAGESTRIKE_COMPONENT(UIScreenAnimation)
    using Kind = UIScreenAnimationAsset::Kind;

    AssetRef<UIScreenAnimationAsset> Animation;  // resource path of the intro, loop and outro

    void Fields(FieldVisitor& visitor) override;
    // PlayIntro, PlayLoop and PlayOutro, for buttons and animation events.
    void Operations(OperationList& operations) override;

    // Stops what is playing and, after delay seconds, plays the animation; onComplete runs once
    // it has played through (for the loop, its first pass), not when it is cut short. The intro
    // goes on into the loop. On an inactive screen this does nothing.
    void Play(Kind kind, float delay = 0.0f, std::function<void()> onComplete = {});
    // The animation's delay and its longest tween, in seconds; 0 without an asset.
    float Duration(Kind kind);
    // Stops the running animation where it is.
    void Stop();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::shared_ptr<UIScreenAnimationAsset> Asset();
    TimedRoutine Run(Kind kind, float delay, std::function<void()> onComplete);
    void StartTweens(const UIScreenAnimationAsset::Animation& animation);
    TweenHandle StartTween(const UIScreenAnimationAsset::ScreenTween& entry, SceneObject& element,
                           float delay, bool writeFromNow);

    std::string boundPath;
    bool bindAttempted = false;
    RoutineHandle routine;
    unsigned plays = 0;  // counts started animations, so a finished one knows it was replaced
    std::vector<TweenHandle> tweens;
    std::vector<std::string> reported;  // element paths already logged as missing
};
