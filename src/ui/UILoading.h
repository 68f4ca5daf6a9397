#pragma once

#include "platform/scene/Component.h"

class Slider;
class Text;

// The loading overlay: created from its own template at start-up, it covers the display until a
// fixed wait after start-up has passed, and again while a scene loads. Its bar eases towards the
// target the loaders set; the bar is hidden at the first run, so the overlay shows its caption,
// but its value is still kept and eased.
class UILoading : public Component {
public:
    STAGESTRIKE_COMPONENT(UILoading)

    static ObjectRef<UILoading> Instance;

    ObjectRef<Text> LoadingText;
    ObjectRef<Slider> LoadingSlider;            // value 0 to 1
    float sliderSmoothSpeed = 1.5f;             // approach rate of the bar, per second
    ObjectRef<SceneObject> UILoadingContainer;  // the visible overlay, shown and hidden whole
    float TargetSliderValue = 0.0f;             // 0 to 1
    float waitLoadingScreenForAnim = 1.0f;      // seconds the overlay stays after start-up

    void Fields(FieldVisitor& v) override;
    void Operations(OperationList& ops) override;

    void UIUpdate();
    void SetLanguage();
    void LoadingActive();
    void ResetLoading();
    TimedRoutine WaitLoading();

    float SliderValue() const { return sliderValue; }

    void FrameTick() override;

protected:
    void OnCreated() override;
    void OnFirstRun() override;

private:
    float sliderValue = 0.0f;  // the bar's value, 0 to 1
};
