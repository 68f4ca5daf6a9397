/*
 * Shows and hides the loading overlay and eases a progress value towards TargetSliderValue. The
 * two are independent: the container decides what is seen, while FrameTick moves the value whether
 * or not the slider is visible. ResetLoading ends a loading phase for both, hiding the container
 * and zeroing the progress.
 */
#include "ui/UILoading.h"

#include <algorithm>

#include "core/GameRun.h"
#include "core/ManagerInstance.h"
#include "platform/resources/Fields.h"
#include "platform/scene/GameTime.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/LanguageManager.h"
#include "ui/UIMainMenu.h"
#include "ui/UIManager.h"

ObjectRef<UILoading> UILoading::Instance;

void UILoading::Fields(FieldVisitor& v) {
    STAGESTRIKE_FIELD(v, LoadingText);
    STAGESTRIKE_FIELD(v, LoadingSlider);
    STAGESTRIKE_FIELD(v, sliderSmoothSpeed);
    STAGESTRIKE_FIELD(v, UILoadingContainer);
    STAGESTRIKE_FIELD(v, TargetSliderValue);
    STAGESTRIKE_FIELD(v, waitLoadingScreenForAnim);
}

void UILoading::Operations(OperationList& ops) {
    ops.Add("UIUpdate", [this] { UIUpdate(); });
    ops.Add("LoadingActive", [this] { LoadingActive(); });
    ops.Add("ResetLoading", [this] { ResetLoading(); });
}

void UILoading::OnCreated() {
    ClaimManagerInstance(Instance, *this);
}

void UILoading::OnFirstRun() {
    // A second copy that did not become Instance does nothing here, so it cannot show an overlay
    // of its own.
    if (Instance.Get() == this) {
        LoadingActive();
        UIUpdate();
    }
}

void UILoading::UIUpdate() {
    SetLanguage();
    if (Slider* slider = LoadingSlider.Get(); slider != nullptr) {
        // Hides the slider's object and leaves the reference intact, so FrameTick can go on
        // writing to it.
        slider->Object().SetActive(false);
    }
}

void UILoading::SetLanguage() {
    Text* label = LoadingText.Get();
    LanguageManager* language = LanguageManager::Instance.Get();
    if (label != nullptr && language != nullptr) {
        label->SetText(language->LoadingText);
    }
}

void UILoading::LoadingActive() {
    if (SceneObject* container = UILoadingContainer.Get(); container != nullptr) {
        container->SetActive(true);
    }
}

void UILoading::ResetLoading() {
    if (SceneObject* container = UILoadingContainer.Get(); container != nullptr) {
        container->SetActive(false);
    }
    // The overlay lifting off the main menu is when a player can first press anything.
    if (UIManager* screens = UIManager::Instance.Get(); screens != nullptr) {
        const SceneObject* screen = screens->CurrentScreen();
        GameRun* run = GetWorld().FindSubsystem<GameRun>();
        // The milestone is reported only if the screen under the overlay is the main menu. Lifting
        // the overlay off another screen, or off none, reports nothing.
        if (run != nullptr && screen != nullptr && screen->GetComponent<UIMainMenu>() != nullptr) {
            run->Milestone("main_menu_interactive");
        }
    }
    // Value and target are cleared together. With the old target left in place, FrameTick would
    // start filling the bar again at once.
    sliderValue = 0.0f;
    TargetSliderValue = 0.0f;
    if (Slider* slider = LoadingSlider.Get(); slider != nullptr) {
        slider->SetValue(0.0f);
    }
}

TimedRoutine UILoading::WaitLoading() {
    co_await Wait::Seconds(waitLoadingScreenForAnim);
    ResetLoading();
}

void UILoading::FrameTick() {
    // The share of the gap closed this frame. At speed 1.5 and a 0.02 second frame it is 0.03, so
    // a bar going from 0 to 1 reaches 0.03, then 0.0591. A one-second stall would give 1.5 and
    // overshoot, so the clamp makes it land on the target.
    const float k = std::clamp(sliderSmoothSpeed * GetWorld().Time().deltaTime, 0.0f, 1.0f);
    sliderValue += (TargetSliderValue - sliderValue) * k;
    if (Slider* slider = LoadingSlider.Get(); slider != nullptr) {
        slider->SetValue(sliderValue);
    }
}
