/*
 * Checks the vibration switch together with the operations that it turns on and off. The switch is
 * stored as text under VibrateActive, held in CurrentVibrateStates and passed on to the world's
 * Haptics subsystem, whose history shows what was played. GetVibrateSettings only brings the
 * stored text into the field, while SetVibrateSettings also reaches Haptics. A launch therefore
 * has to read first and then apply what it read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/ManagerFixture.h"
#include "platform/base/Log.h"
#include "services/VibrationsController.h"

namespace {

using State = VibrationsController::VibrateStates;

class VibrationsControllerTest : public ManagerFixture {
protected:
    VibrationsController& vibrations = Add<VibrationsController>("VibrationsController");
};

}  // namespace

TEST_F(VibrationsControllerTest, TheSwitchIsStoredByNameAndAppliedAtOnce) {
    struct Case {
        State state;
        const char* stored;
        bool enabled;
    };
    // Haptics start switched on, so Deactive comes first: both cases then have to change the
    // subsystem's state to pass.
    for (const Case& c :
         {Case{State::Deactive, "Deactive", false}, Case{State::Active, "Active", true}}) {
        SCOPED_TRACE(c.stored);
        vibrations.SetVibrateSettings(c.state);
        EXPECT_EQ(store->GetString("VibrateActive"), c.stored);
        EXPECT_EQ(vibrations.CurrentVibrateStates, c.state);
        EXPECT_EQ(world->Subsystem<Haptics>().IsEnabled(), c.enabled);
    }
}

TEST_F(VibrationsControllerTest, ReadingTheSwitchDoesNotApplyIt) {
    store->SetString("VibrateActive", "Deactive");
    EXPECT_EQ(vibrations.GetVibrateSettings(), State::Deactive);
    EXPECT_EQ(vibrations.CurrentVibrateStates, State::Deactive);
    // The field already says Deactive while Haptics is still on, so a caller that only reads the
    // setting leaves vibrations playing.
    EXPECT_TRUE(world->Subsystem<Haptics>().IsEnabled());
}

TEST_F(VibrationsControllerTest, AStoredTextThatIsNoStateKeepsTheCurrentOne) {
    // Starting from Deactive makes a wrong match visible: if "active" were taken for Active, the
    // field would change.
    vibrations.CurrentVibrateStates = State::Deactive;
    store->SetString("VibrateActive", "active");  // case matters
    Log::Capture log;
    EXPECT_EQ(vibrations.GetVibrateSettings(), State::Deactive);
    EXPECT_TRUE(log.ContainsError("neither Active nor Deactive"));
}

TEST_F(VibrationsControllerTest, EachOperationPlaysItsKind) {
    struct Case {
        std::function<void(VibrationsController&)> operation;
        Haptics::Kind kind;
    };
    const Case cases[] = {
        {[](VibrationsController& v) { v.SetVibration_Selection(); }, Haptics::Kind::Selection},
        {[](VibrationsController& v) { v.SetVibration_Success(); }, Haptics::Kind::Success},
        {[](VibrationsController& v) { v.SetVibration_Warning(); }, Haptics::Kind::Warning},
        {[](VibrationsController& v) { v.SetVibration_Failure(); }, Haptics::Kind::Failure},
        {[](VibrationsController& v) { v.SetVibration_Rigid(); }, Haptics::Kind::Rigid},
        {[](VibrationsController& v) { v.SetVibration_Soft(); }, Haptics::Kind::Soft},
        {[](VibrationsController& v) { v.SetVibration_Light(); }, Haptics::Kind::Light},
        {[](VibrationsController& v) { v.SetVibration_Medium(); }, Haptics::Kind::Medium},
        {[](VibrationsController& v) { v.SetVibration_Heavy(); }, Haptics::Kind::Heavy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Haptics::KindName(c.kind)));
        // Each case starts from an empty history, so a size of 1 means that this one operation
        // played exactly once.
        world->Subsystem<Haptics>().ClearHistory();
        c.operation(vibrations);
        // This has to stop the test when the history is empty, since the next line reads its first
        // entry.
        ASSERT_EQ(world->Subsystem<Haptics>().History().size(), 1u);
        EXPECT_EQ(world->Subsystem<Haptics>().History()[0].kind, c.kind);
    }
    // Buttons and animation events reach the same operations by name.
    world->Subsystem<Haptics>().ClearHistory();
    EXPECT_TRUE(vibrations.Invoke("SetVibration_Heavy"));
    ASSERT_EQ(world->Subsystem<Haptics>().History().size(), 1u);
    EXPECT_EQ(world->Subsystem<Haptics>().History()[0].kind, Haptics::Kind::Heavy);
}

TEST_F(VibrationsControllerTest, SwitchedOffNothingPlaysAndARestartKeepsItOff) {
    vibrations.SetVibrateSettings(State::Deactive);
    vibrations.SetVibration_Light();
    vibrations.SetVibration_Heavy();
    EXPECT_TRUE(world->Subsystem<Haptics>().History().empty());

    // The stored text outlives the launch, while the controller and the haptics are new, so only
    // the store can carry the off state over.
    NewLaunch();
    // A new game's haptics start switched on.
    VibrationsController& restarted = Add<VibrationsController>("VibrationsController");
    // What start-up does on every launch.
    restarted.GetVibrateSettings();
    // Without this second step Haptics would stay on, and the light vibration below would land in
    // the history.
    restarted.SetVibrateSettings(restarted.CurrentVibrateStates);
    restarted.SetVibration_Light();
    EXPECT_TRUE(world->Subsystem<Haptics>().History().empty());
    EXPECT_EQ(store->GetString("VibrateActive"), "Deactive");
}
