/*
 * Checks when the Facebook manager reports an app activation, by counting those events in the
 * analytics file, and that game time stops while the SDK covers the game. The first manager starts
 * the SDK and its activation follows a frame later; a manager that finds the SDK already started
 * activates while it is being added. The social service belongs to the world, so its started state
 * outlasts any one manager.
 */
#include <gtest/gtest.h>

#include "core/ManagerFixture.h"
#include "external/FacebookManager.h"
#include "platform/outside/AnalyticsLines.h"
#include "platform/outside/LocalSocial.h"

namespace {

class FacebookManagerTest : public ManagerFixture {
protected:
    // No analytics manager is created here, so the fixture starts analytics itself for the events
    // to be recorded.
    FacebookManagerTest() { Services().Analytics().Initialize(); }
    // Reads the whole file each time, so the result is the total since the test began.
    int Activations() {
        int count = 0;
        for (const nlohmann::json& event : ReadAnalyticsLines(AnalyticsPath())) {
            count += event["event"] == "app_activation" ? 1 : 0;
        }
        return count;
    }
};

}  // namespace

TEST_F(FacebookManagerTest, ALaunchIsRecordedAsOneActivationOnTheNextFrame) {
    Add<FacebookManager>("FacebookManager");
    EXPECT_EQ(Activations(), 0);
    Step();
    EXPECT_EQ(Activations(), 1);
    Step(10);
    EXPECT_EQ(Activations(), 1);
}

TEST_F(FacebookManagerTest, ADuplicateRemovesItselfWithoutAnotherActivation) {
    Add<FacebookManager>("FacebookManager");
    FacebookManager& second = Add<FacebookManager>("Duplicate");
    // The duplicate marks itself for destruction during Add, before any frame has run.
    EXPECT_TRUE(second.Object().IsBeingDestroyed());
    Step(3);
    EXPECT_EQ(Activations(), 1);
}

TEST_F(FacebookManagerTest, AManagerMeetingAStartedSdkActivatesAtOnce) {
    FacebookManager& first = Add<FacebookManager>("FacebookManager");
    Step();
    world->Destroy(&first.Object());
    Step();
    Add<FacebookManager>("FacebookManager");
    // There is no Step after the last Add: the count is one from the first manager plus one made
    // at once.
    EXPECT_EQ(Activations(), 2);
}

TEST_F(FacebookManagerTest, TheGameStandsStillWhileTheSdkCoversIt) {
    Add<FacebookManager>("FacebookManager");
    Step();
    Services().LocalSocialBackend().SetGameShown(false);
    EXPECT_EQ(world->Time().timeScale, 0.0f);
    const double before = world->Time().time;
    Step(5);
    // An exact comparison works because frames at a time scale of zero add nothing to the time.
    EXPECT_EQ(world->Time().time, before);
    Services().LocalSocialBackend().SetGameShown(true);
    EXPECT_EQ(world->Time().timeScale, 1.0f);
}
