/*
 * Builds a bare loading overlay by hand, a container with a caption and a slider wired into a
 * UILoading, and checks how it appears, eases its slider and hides. Both tests drive it through
 * the fixture's Step and Advance, so each expectation depends on the frames run before it.
 */
#include <gtest/gtest.h>

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/ScreenFixture.h"
#include "ui/UILoading.h"

namespace {

class LoadingTest : public ScreenFixture {
protected:
    LoadingTest() {
        SceneObject& root = Create("Loading");
        container = &Create("Container", &root);
        caption = &Create("Caption", container).AddComponent<Text>();
        bar = &Create("Bar", container).AddComponent<Slider>();
        loading = &root.AddComponent<UILoading>();
        loading->UILoadingContainer = container;
        loading->LoadingText = caption;
        loading->LoadingSlider = bar;
    }

    SceneObject* container = nullptr;
    Text* caption = nullptr;
    Slider* bar = nullptr;
    UILoading* loading = nullptr;
};

TEST_F(LoadingTest, TheOverlayShowsItsCaptionAndGoesOneSecondAfterStartUp) {
    container->SetActive(false);
    Step();
    EXPECT_TRUE(container->ActiveSelf());
    EXPECT_EQ(caption->GetText(), "LOADING");
    EXPECT_FALSE(bar->Object().ActiveSelf());
    loading->TargetSliderValue = 0.5f;
    loading->StartRoutine(loading->WaitLoading());
    Advance(0.9f);
    EXPECT_TRUE(container->ActiveSelf());
    EXPECT_GT(loading->SliderValue(), 0.2f);  // eased while hidden
    Advance(0.15f);
    EXPECT_FALSE(container->ActiveSelf());
    EXPECT_EQ(loading->TargetSliderValue, 0.0f);
    EXPECT_EQ(bar->Value(), 0.0f);
}

TEST_F(LoadingTest, TheBarCoversTwoAndAHalfPercentOfTheWayPerFrameAtSixty) {
    Step();
    loading->TargetSliderValue = 1.0f;
    Step();
    EXPECT_NEAR(loading->SliderValue(), 0.025f, 1e-4f);
    Step();
    // Each frame closes 2.5 percent of the gap still left, not of the whole way: after 0.025 the
    // gap is 0.975, so the second frame adds about 0.0244 and lands near 0.0494.
    EXPECT_NEAR(loading->SliderValue(), 0.025f + 0.975f * 0.025f, 1e-4f);
    EXPECT_FLOAT_EQ(bar->Value(), loading->SliderValue());
}

}  // namespace
