/*
 * Steps a test world by hand and checks how an AnimationController changes state, delivers clip
 * events and answers wrong names or assets. A test builds an object with a controller, sets
 * parameters, steps one or more frames and then reads the state; parameters act during a step, so
 * the order of set, step and expect matters. Clip events reach components through the operations
 * they register, and Flincher and the fixture's TickRecorder keep what they saw for comparison
 * afterwards. The expected times and values depend on the asset files under the root that the
 * fixture sets.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AnimationFixture.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/resources/Template.h"

namespace {

class AnimationControllerTest : public AnimationFixture {};

TEST_F(AnimationControllerTest, ATriggerFiresOneTransitionAndIsConsumed) {
    // Closed -> Open and Open -> Closed both wait on "Gate": one trigger moves one step.
    SceneObject& gate = Create("Gate");
    Create("Door", &gate);
    AnimationController& animator = AddController(gate, "Animations/Gate");
    // Five frames with no trigger set show that the first transition waits instead of firing on
    // start-up.
    Step(5);
    EXPECT_TRUE(animator.IsInState("Closed"));

    animator.SetTrigger("Gate");
    EXPECT_TRUE(animator.GetTrigger("Gate"));
    // The trigger still reads true before this step and false after it: the transition that uses
    // it clears it, not the call that sets it.
    Step();
    EXPECT_TRUE(animator.IsInState("Open"));
    EXPECT_FALSE(animator.GetTrigger("Gate"));
    // Had the trigger stayed set, the way back, which waits on the same name, would have closed
    // the gate within these 60 frames.
    Step(60);
    EXPECT_TRUE(animator.IsInState("Open"));

    animator.SetTrigger("Gate");
    // A reset before the next step withdraws the trigger unseen. The set and step that follow do
    // close the gate, so it was the reset that kept it open.
    animator.ResetTrigger("Gate");
    Step();
    EXPECT_TRUE(animator.IsInState("Open"));
    animator.SetTrigger("Gate");
    Step();
    EXPECT_TRUE(animator.IsInState("Closed"));
}

// One row of the table: `set` runs once the controller has its state machine and before the single
// step. `name` becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct ConditionCase {
    const char* name;
    std::function<void(AnimationController&)> set;
    const char* expectedState;
};

class ConditionTest : public AnimationFixture,
                      public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, TheTransitionWhoseConditionsHoldFires) {
    SceneObject& object = Create("Mood");
    AnimationController& animator = AddController(object, "Animations/Moods");
    GetParam().set(animator);
    Step();
    EXPECT_EQ(animator.CurrentStateName(), GetParam().expectedState);
}

// A Level of 0.7 reaches High while exactly 0.5 stays in Rest, so the comparison is strict. The
// Defaults row touches nothing and shows that Rest is what remains when no condition holds.
INSTANTIATE_TEST_SUITE_P(
    Moods, ConditionTest,
    ::testing::Values(
        ConditionCase{"Defaults", [](AnimationController&) {}, "Rest"},
        ConditionCase{"FloatAbove", [](AnimationController& a) { a.SetFloat("Level", 0.7f); },
                      "High"},
        ConditionCase{"FloatAtThresholdIsNotAbove",
                      [](AnimationController& a) { a.SetFloat("Level", 0.5f); }, "Rest"},
        ConditionCase{"FloatBelow", [](AnimationController& a) { a.SetFloat("Level", -0.7f); },
                      "Low"},
        ConditionCase{"BoolFalse", [](AnimationController& a) { a.SetBool("Calm", false); },
                      "Restless"},
        ConditionCase{"AnyStateFirst",
                      [](AnimationController& a) {
                          // This value alone leads to High, as the FloatAbove row shows. With Hurt
                          // set as well the result is Flinch, so the any-state transition is tried
                          // before the state's own.
                          a.SetFloat("Level", 0.7f);
                          a.SetTrigger("Hurt");
                      },
                      "Flinch"}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the end-of-clip event of the flinch and the state it arrives in.
class Flincher : public Component {
public:
    STAGESTRIKE_COMPONENT(Flincher)
    std::vector<std::string> statesAtEvent;
    void Operations(OperationList& operations) override {
        // The name must match the event in the clip. The handler reads the state while the event
        // is being delivered, which is how a test can tell whether it came before or after the
        // transition.
        operations.Add("Recovered", [this] {
            statesAtEvent.emplace_back(
                Object().GetComponent<AnimationController>()->CurrentStateName());
        });
    }
};

TEST_F(AnimationControllerTest, AnExitTimeHoldsTheStateAndTheEndEventFiresBeforeItLeaves) {
    SceneObject& object = Create("Mood");
    AnimationController& animator = AddController(object, "Animations/Moods");
    auto& flincher = object.AddComponent<Flincher>();
    animator.SetTrigger("Hurt");
    // At 0.3 s the clip has not reached its end, so there is no event yet and the state holds. The
    // second step makes it 0.6 s, past the end: the event is recorded under Flinch although the
    // same step finishes in Rest.
    Step(1, 0.3f);
    EXPECT_TRUE(animator.IsInState("Flinch"));
    EXPECT_TRUE(flincher.statesAtEvent.empty());

    Step(1, 0.3f);
    EXPECT_TRUE(animator.IsInState("Rest"));
    EXPECT_EQ(flincher.statesAtEvent, std::vector<std::string>{"Flinch"});
}

TEST_F(AnimationControllerTest, AnyStateDoesNotRestartItsDestinationAndTheTriggerWaits) {
    SceneObject& object = Create("Mood");
    AnimationController& animator = AddController(object, "Animations/Moods");
    auto& flincher = object.AddComponent<Flincher>();
    animator.SetTrigger("Hurt");
    Step(1, 0.1f);
    ASSERT_TRUE(animator.IsInState("Flinch"));

    // Already flinching: the clip is not restarted and the trigger stays set.
    animator.SetTrigger("Hurt");
    // The flinch is now 0.1 + 0.3 = 0.4 s old, and the last step brings it to 0.5 s, where its
    // event fires. Had the second trigger restarted the clip, only 0.4 s of it would have played
    // by then and nothing would be recorded.
    Step(1, 0.3f);
    EXPECT_TRUE(flincher.statesAtEvent.empty());
    EXPECT_TRUE(animator.GetTrigger("Hurt"));

    // The flinch ends on time; back at rest the waiting trigger starts the next one at once.
    Step(1, 0.1f);
    // One step does all of this: the event fires, the state goes to Rest, and the waiting trigger
    // is used up on the way back into Flinch.
    EXPECT_EQ(flincher.statesAtEvent.size(), 1u);
    EXPECT_TRUE(animator.IsInState("Flinch"));
    EXPECT_FALSE(animator.GetTrigger("Hurt"));
}

class EventTimingTest : public AnimationFixture, public ::testing::WithParamInterface<float> {};

TEST_P(EventTimingTest, EveryEventPassedFiresOnceInTimeOrderWhateverTheFrameTime) {
    // A looping 1 s clip with events at 0, 0.25 and 0.6 s, for 2.8 s.
    SceneObject& object = Create("Ticker");
    AddController(object, "Animations/Ticker");
    auto& recorder = object.AddComponent<TickRecorder>();
    // Rounded, not truncated: 0.1f is slightly more than 0.1, so the quotient falls just short of
    // 28 and a plain cast would lose a frame. Nine ticks fit in 2.8 s, the last at 2.6 s; the next
    // would come at 3.0 s.
    const int frames = static_cast<int>(std::lround(2.8 / GetParam()));
    Step(frames, GetParam());
    EXPECT_EQ(recorder.ticks, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
}

// From 672 short frames down to a single one. The 2.8 s frame passes the loop's end twice and has
// to deliver all nine ticks by itself.
INSTANTIATE_TEST_SUITE_P(FrameTimes, EventTimingTest,
                         ::testing::Values(1.0f / 240.0f, 1.0f / 60.0f, 0.1f, 0.35f, 0.7f, 1.4f,
                                           2.8f));

TEST_F(AnimationControllerTest, AnEventThatDisablesTheControllerEndsTheStepThere) {
    SceneObject& object = Create("Ticker");
    AnimationController& animator = AddController(object, "Animations/Ticker");
    auto& recorder = object.AddComponent<TickRecorder>();
    recorder.disableAt = 1;
    // Five seconds would cover five loops, but the handler of tick 1 disables the controller 0.25
    // s in. The rest of the step is dropped, so neither tick 2 nor a second loop is delivered.
    Step(1, 5.0f);
    EXPECT_EQ(recorder.ticks, (std::vector<int>{0, 1}));
    EXPECT_FALSE(animator.Enabled());
}

TEST_F(AnimationControllerTest, EventsReachEveryComponentOfTheControllersObjectOnly) {
    SceneObject& object = Create("Ticker");
    SceneObject& child = Create("Child", &object);
    AddController(object, "Animations/Ticker");
    auto& first = object.AddComponent<TickRecorder>();
    auto& second = object.AddComponent<TickRecorder>();
    auto& below = child.AddComponent<TickRecorder>();
    // 0.3 s passes the events at 0 and 0.25 s. Both recorders on the object get each of them,
    // though they are of one type, while the child's recorder gets none.
    Step(1, 0.3f);
    EXPECT_EQ(first.ticks, (std::vector<int>{0, 1}));
    EXPECT_EQ(second.ticks, (std::vector<int>{0, 1}));
    EXPECT_TRUE(below.ticks.empty());
}

TEST_F(AnimationControllerTest, AnEventNoComponentOffersLogsOneErrorAndNothingElse) {
    SceneObject& object = Create("Stray");
    AnimationController& animator = AddController(object, "Animations/Stray");
    auto& recorder = object.AddComponent<TickRecorder>();
    // Capturing starts after the set-up, so the count below covers only what playing the clip
    // logs.
    Log::Capture log;
    Advance(1.0f);
    // The event nobody takes does not hold back the others: both ticks still arrive.
    EXPECT_EQ(recorder.ticks, (std::vector<int>{0, 1}));
    EXPECT_TRUE(animator.IsInState("Play"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Log::Level::Error);
    EXPECT_TRUE(log.Contains("'NobodyListens'"));
    EXPECT_TRUE(log.Contains("Animations/StrayEvent"));
}

TEST_F(AnimationControllerTest, AParameterItDoesNotHaveIsReportedOnceAndChangesNothing) {
    SceneObject& weapon = Create("Weapon");
    AnimationController& animator = AddController(weapon, "Animations/TestWeapon");
    Log::Capture log;
    for (int i = 0; i < 3; ++i) {
        animator.SetBool("Missing", true);
    }
    EXPECT_FALSE(animator.GetBool("Missing"));
    EXPECT_EQ(animator.GetFloat("Shoot"), 0.0f);  // a bool, not a float
    // Speed exists but is a float, so setting it as a trigger is refused and its value stays 1.
    animator.SetTrigger("Speed");
    EXPECT_EQ(animator.GetFloat("Speed"), 1.0f);
    // Six calls failed but three lines were logged. The three SetBool calls and the GetBool on
    // Missing share one, and the wrong-typed uses of Shoot and Speed give one each.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.ContainsError("no bool parameter 'Missing'"));
    EXPECT_TRUE(log.ContainsError("no float parameter 'Shoot'"));
    EXPECT_TRUE(log.ContainsError("no trigger parameter 'Speed'"));
}

TEST_F(AnimationControllerTest, AStateMachineThatDoesNotLoadAnimatesNothingAndSaysWhy) {
    SceneObject& object = Create("Broken");
    // Created before AddController, so that an error logged while the asset loads is captured too.
    Log::Capture log;
    AnimationController& animator = AddController(object, "Animations/Missing");
    Step(10);
    EXPECT_FALSE(animator.IsInState("Idle"));
    EXPECT_EQ(animator.CurrentStateName(), "");
    EXPECT_EQ(animator.ControllerAsset(), nullptr);
    EXPECT_TRUE(log.ContainsError("Animations/Missing"));
    // The count is taken after ten frames have run. Setting a parameter and running ten more must
    // add nothing, so a controller without a state machine does not report parameter names either.
    const size_t lines = log.Lines().size();
    animator.SetBool("Shoot", true);
    Step(10);
    EXPECT_EQ(log.Lines().size(), lines);  // said once, not every frame
}

TEST_F(AnimationControllerTest, ObjectsShareTheStateMachineButNotItsValues) {
    SceneObject* first = InstantiateTemplate(*world, "Weapons/TestRifle");
    SceneObject* second = InstantiateTemplate(*world, "Weapons/TestRifle");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* a = first->GetComponent<AnimationController>();
    auto* b = second->GetComponent<AnimationController>();
    // Checked first because two controllers that both failed to load would also compare equal.
    ASSERT_NE(a->ControllerAsset(), nullptr);
    EXPECT_EQ(a->ControllerAsset(), b->ControllerAsset());

    a->SetBool("Shoot", true);
    Step(1, 0.25f);
    EXPECT_TRUE(a->IsInState("Shoot"));
    EXPECT_TRUE(b->IsInState("Idle"));
    // The first barrel is moved by its clip, so it is compared with a tolerance. The second was
    // never moved and must be exactly zero.
    EXPECT_NEAR(first->Find("Model/Barrel")->LocalPosition().z, -0.2f, 1e-5f);
    EXPECT_EQ(second->Find("Model/Barrel")->LocalPosition().z, 0.0f);
}

TEST_F(AnimationControllerTest, ADestroyedControllerLeavesTheAnimationStep) {
    SceneObject& object = Create("Ticker");
    AddController(object, "Animations/Ticker");
    Step();
    auto* system = world->FindSubsystem<AnimationSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->ControllerCount(), 1u);
    world->Destroy(&object);
    // The count is read after a step, so the test does not ask for the controller to be gone the
    // moment Destroy returns.
    Step();
    EXPECT_EQ(system->ControllerCount(), 0u);
}

}  // namespace
