/*
 * Plays the intro, loop and outro of small test screens and compares positions, scales and opacity
 * at chosen moments, and checks how animation text is parsed or refused. A screen's intro starts
 * by itself on activation and the loop follows it, while Play replaces whatever is running and can
 * report its completion. Time adds up within a test, so each expected value depends on all the
 * Advance calls before it. The parsing tests give JSON text straight to
 * UIScreenAnimationAsset::Parse and need no screen.
 */
#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "platform/animation/UIScreenAnimation.h"
#include "platform/resources/Template.h"
#include "platform/scene/CanvasGroup.h"

namespace {

using Kind = UIScreenAnimation::Kind;

// The test menu's intro (0.6 s): the title grows from nothing, the play button slides up from
// y -900 to -600, the screen fades in. Its loop (1 s) pulses the button's scale to 1.1 and back.
// Its outro (0.55 s): after 0.05 s the title flies up to y 1200 and from 0.3 s the screen fades.
class UIScreenAnimationTest : public AnimationFixture {
protected:
    // The screen comes back active with its intro already begun, so the time a test advances
    // counts from this call.
    SceneObject& Instantiate(const std::string& path = "UIPrefabs/TestMenu") {
        SceneObject* screen = InstantiateTemplate(*world, path);
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // A missing CanvasGroup gives -1, outside the range of opacity, so it cannot pass for a fully
    // transparent screen.
    static float Alpha(SceneObject& object) {
        CanvasGroup* group = object.GetComponent<CanvasGroup>();
        return group != nullptr ? group->alpha : -1.0f;
    }
};

TEST_F(UIScreenAnimationTest, TheIntroPlaysWhenTheScreenBecomesActiveThenTheLoopRepeats) {
    SceneObject& screen = Instantiate();
    SceneObject& title = *screen.Find("Title");
    SceneObject& play = *screen.Find("Play");
    // Start values show at once, though the intro waits 0.1 s; the fade found no CanvasGroup on
    // the screen and added one.
    EXPECT_EQ(title.LocalScale(), glm::vec3(0.0f));
    EXPECT_EQ(play.LocalPosition(), glm::vec3(0, -900, 5));  // [x, y] keeps z
    EXPECT_EQ(Alpha(screen), 0.0f);

    Advance(0.6f);
    EXPECT_NEAR(title.LocalScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(play.LocalPosition().y, -600.0f, 1e-3f);
    EXPECT_EQ(play.LocalPosition().z, 5.0f);
    EXPECT_FLOAT_EQ(Alpha(screen), 1.0f);

    // The loop begins as the intro ends, so each pass reads the peak at 0.5 s and the resting
    // scale at 1 s. Three passes show that it repeats without drifting.
    for (int pass = 0; pass < 3; ++pass) {
        Advance(0.5f);
        EXPECT_NEAR(play.LocalScale().x, 1.1f, 1e-3f) << "pass " << pass;
        EXPECT_EQ(play.LocalScale().z, 1.0f);
        Advance(0.5f);
        EXPECT_NEAR(play.LocalScale().x, 1.0f, 1e-3f) << "pass " << pass;
    }
}

// `outro` is the JSON value that the test places after the "outro" key, and `seconds` is the
// duration expected of it.
struct DurationCase {
    const char* outro;
    float seconds;
};

class UIDurationTest : public AnimationFixture,
                       public ::testing::WithParamInterface<DurationCase> {};

TEST_P(UIDurationTest, AnAnimationLastsItsDelayAndItsLongestTween) {
    std::string error;
    auto asset = UIScreenAnimationAsset::Parse(
        std::string(R"({ "outro": )") + GetParam().outro + "}", "UIAnimations/Inline", &error);
    ASSERT_NE(asset, nullptr) << error;
    EXPECT_FLOAT_EQ(asset->Get(Kind::Outro).Duration(), GetParam().seconds);
    // An animation that the text leaves out is not an error; it can still be asked for and lasts
    // no time.
    EXPECT_FLOAT_EQ(asset->Get(Kind::Intro).Duration(), 0.0f);
}

// In the last row the scale tween ends at 0.4 s and the opacity tween at 0.2 + 0.3 = 0.5 s, so
// with the animation's delay of 0.1 s the total is 0.6 s. The tween with the longest duration of
// its own is not the one that counts. A delay without tweens still counts in full.
INSTANTIATE_TEST_SUITE_P(
    Outros, UIDurationTest,
    ::testing::Values(DurationCase{"{}", 0.0f}, DurationCase{R"({ "delay": 0.2 })", 0.2f},
                      DurationCase{
                          R"({ "tweens": [ { "property": "scale", "to": 0, "duration": 0.4 } ] })",
                          0.4f},
                      // the longest tween is the one that ends last, its own delay counted
                      DurationCase{R"({ "delay": 0.1, "tweens": [
                        { "property": "scale", "to": 0, "duration": 0.4 },
                        { "property": "opacity", "to": 0, "delay": 0.2, "duration": 0.3 } ] })",
                                   0.6f}));

// The parameter is the delay handed to Play, which comes on top of the one written in the asset.
// WithParamInterface adds it without a second Test base, so the screen helpers can be inherited.
class UIOutroTest : public UIScreenAnimationTest, public ::testing::WithParamInterface<float> {};

TEST_P(UIOutroTest, StartingTheOutroStopsTheLoopAndPlaysItForTheDurationTheKitReports) {
    SceneObject& screen = Instantiate();
    auto& animation = *screen.GetComponent<UIScreenAnimation>();
    SceneObject& title = *screen.Find("Title");
    SceneObject& play = *screen.Find("Play");
    // 0.6 s of intro and 0.7 s of loop leave the button between its resting and its largest scale,
    // where a loop that went on running would show.
    Advance(1.3f);  // in the loop
    const float delay = GetParam();
    // The reported duration leaves out the delay given to Play: it is 0.55 s for both parameters.
    const float duration = animation.Duration(Kind::Outro);
    EXPECT_FLOAT_EQ(duration, 0.55f);

    int completions = 0;
    animation.Play(Kind::Outro, delay, [&] { ++completions; });
    // Read before time moves on and compared again at the end, so the loop has to stop at the call
    // to Play and not when a delayed outro begins to move.
    const glm::vec3 pulse = play.LocalScale();
    Advance(delay + 0.05f);
    EXPECT_NEAR(title.LocalPosition().y, 400.0f, 1e-3f);  // the outro's own delay
    // Now 0.25 s into the outro: the title is in flight, but the fade, which starts at 0.3 s, has
    // not touched the opacity.
    Advance(0.2f);
    EXPECT_GT(title.LocalPosition().y, 400.0f);
    EXPECT_LT(title.LocalPosition().y, 1200.0f);
    EXPECT_FLOAT_EQ(Alpha(screen), 1.0f);
    EXPECT_EQ(completions, 0);

    // 0.05 + 0.2 + 0.3 s add up to the full 0.55 s after the delay, and the completion has run by
    // then.
    Advance(duration - 0.25f);
    EXPECT_NEAR(title.LocalPosition().y, 1200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Alpha(screen), 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(play.LocalScale(), pulse);  // the loop stopped where it was

    // Well past the end, the completion has not run a second time and the loop has not come back.
    Advance(2.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(play.LocalScale(), pulse);
    EXPECT_NEAR(title.LocalPosition().y, 1200.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Delays, UIOutroTest, ::testing::Values(0.0f, 0.2f));

TEST_F(UIScreenAnimationTest, ACompletionThatStartsAnotherAnimationReplacesTheLoop) {
    SceneObject& screen = Instantiate();
    auto& animation = *screen.GetComponent<UIScreenAnimation>();
    // The intro is started again by hand because the automatic one has no completion to hook. At
    // 0.6 s the handler starts the outro from inside that completion, and the loop must not then
    // take its place.
    animation.Play(Kind::Intro, 0.0f, [&] { animation.Play(Kind::Outro); });
    Advance(1.1f);  // the loop's pulse would be at its peak now
    // Exactly 1, without a tolerance: not even one frame of the loop may have touched the button.
    EXPECT_EQ(screen.Find("Play")->LocalScale(), glm::vec3(1.0f));
    EXPECT_NEAR(screen.Find("Title")->LocalPosition().y, 1200.0f, 1e-3f);
}

TEST_F(UIScreenAnimationTest, ButtonsAndEventsStartAnimationsByName) {
    SceneObject& screen = Instantiate();
    Advance(1.0f);
    // The operation is looked up by its name, as for a button set up in an asset. It starts the
    // outro without a delay, so 0.55 s completes it.
    screen.GetComponent<UIScreenAnimation>()->Invoke("PlayOutro");
    Advance(0.55f);
    EXPECT_NEAR(screen.Find("Title")->LocalPosition().y, 1200.0f, 1e-3f);
    screen.GetComponent<UIScreenAnimation>()->Invoke("PlayIntro");
    // No time has passed since the call: the intro's start values are applied at once, here as on
    // activation.
    EXPECT_EQ(screen.Find("Title")->LocalScale(), glm::vec3(0.0f));
}

TEST_F(UIScreenAnimationTest, DeactivatingStopsItAndActivatingPlaysTheIntroAgain) {
    // The screen manager stages a new screen inactive and activates it when the old one is gone.
    SceneObject& screen = Instantiate();
    SceneObject& title = *screen.Find("Title");
    Advance(0.3f);
    screen.SetActive(false);
    // Read after the deactivation, so the test asks only that the scale stays still from then on.
    const glm::vec3 held = title.LocalScale();
    Advance(1.0f);
    EXPECT_EQ(title.LocalScale(), held);

    // Activation starts the intro from the beginning and does not resume it at 0.3 s, so the full
    // 0.6 s is needed again.
    screen.SetActive(true);
    EXPECT_EQ(title.LocalScale(), glm::vec3(0.0f));
    Advance(0.6f);
    EXPECT_NEAR(title.LocalScale().x, 1.0f, 1e-5f);
}

TEST_F(UIScreenAnimationTest, AnElementThatIsNotThereIsReportedOnceAndTheRestPlays) {
    // Must exist before the screen does, because the intro starts, and may report the missing
    // element, during instantiation.
    Log::Capture log;
    SceneObject& screen = Instantiate("UIPrefabs/TestStray");
    auto& animation = *screen.GetComponent<UIScreenAnimation>();
    Advance(0.3f);
    EXPECT_FLOAT_EQ(Alpha(*screen.Find("Title")), 1.0f);
    // A second run meets the same missing element, yet the log still holds a single line.
    animation.Play(Kind::Intro);
    Advance(0.3f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsError("'Missing/Badge'"));
}

// `message` is a fragment that the error has to contain, so the rest of the wording can change
// freely.
struct BadUIAsset {
    const char* name;
    const char* text;
    const char* message;
};

class BadUIAnimationTest : public AnimationFixture,
                           public ::testing::WithParamInterface<BadUIAsset> {};

TEST_P(BadUIAnimationTest, IsRefusedWithAMessageThatSaysWhatIsWrong) {
    std::string error;
    // Refusal means a null asset together with a filled error text; either one alone fails the
    // test.
    EXPECT_EQ(UIScreenAnimationAsset::Parse(GetParam().text, "UIAnimations/Bad", &error), nullptr);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each text has a single mistake, so the message cannot come from another check. In
// FromInAnotherForm both values are valid scales, but one has two numbers and the other three.
INSTANTIATE_TEST_SUITE_P(
    Animations, BadUIAnimationTest,
    ::testing::Values(
        BadUIAsset{"UnknownAnimation", R"({ "outtro": {} })", "unknown member 'outtro'"},
        BadUIAsset{"UnknownProperty",
                   R"({ "intro": { "tweens": [ { "property": "rotation", "to": [0, 0] } ] } })",
                   "intro.tweens[0]: property must be"},
        BadUIAsset{"OpacityAboveOne",
                   R"({ "intro": { "tweens": [ { "property": "opacity", "to": 2 } ] } })",
                   "a number from 0 to 1"},
        BadUIAsset{"PositionOfOneNumber",
                   R"({ "loop": { "tweens": [ { "property": "position", "to": 5 } ] } })",
                   "to must be [x, y] or [x, y, z]"},
        BadUIAsset{
            "FromInAnotherForm",
            R"({ "outro": { "tweens": [ { "property": "scale", "from": [1, 1], "to": [1, 1, 1] } ] } })",
            "in the same form as to"},
        BadUIAsset{
            "UnknownEase",
            R"({ "intro": { "tweens": [ { "property": "scale", "to": 1, "ease": "Wobbly" } ] } })",
            "ease must name an ease"},
        BadUIAsset{
            "NegativeDuration",
            R"({ "intro": { "tweens": [ { "property": "scale", "to": 1, "duration": -1 } ] } })",
            "duration must be"},
        BadUIAsset{"NoTarget", R"({ "intro": { "tweens": [ { "property": "scale" } ] } })",
                   "a tween is"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
