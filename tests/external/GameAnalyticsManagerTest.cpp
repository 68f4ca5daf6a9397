/*
 * Checks what the analytics manager writes: the user identifier on each event, progressions and
 * design events. Every test creates the manager, calls it and reads the result back from the
 * analytics file. The manager picks up its identifier as it is created, so a configured one has to
 * be in AppValueController before that.
 */
#include <gtest/gtest.h>

#include "core/AppValueController.h"
#include "core/ManagerFixture.h"
#include "external/GameAnalyticsManager.h"
#include "platform/outside/AnalyticsLines.h"

namespace {

class GameAnalyticsManagerTest : public ManagerFixture {
protected:
    std::vector<nlohmann::json> Events() { return ReadAnalyticsLines(AnalyticsPath()); }
};

}  // namespace

TEST_F(GameAnalyticsManagerTest, EventsCarryTheConfiguredIdentifierOrElseTheDevices) {
    struct Case {
        const char* configured;
        std::string expected;
    };
    // The expected device identifier is read from the first world, yet holds for later ones,
    // because NewLaunch points each new world at the same data directory.
    const Case cases[] = {{"configured-id", "configured-id"},
                          {"", world->Subsystem<DeviceIdentity>().UniqueIdentifier()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        // Each case needs a new world, as the manager of the last case would otherwise hold
        // Instance. NewLaunch leaves the outside services unconfigured, hence the settings below.
        NewLaunch();
        // The file outlives the world; without this the second case would find two events instead
        // of one.
        std::filesystem::remove(AnalyticsPath());
        LocalServiceSettings settings;
        settings.dataDirectory = directory.Path();
        world->Subsystem<OutsideServices>().Configure(settings);
        Add<AppValueController>("AppValueController").playerData.DeviceID = c.configured;
        // The template sets the record before creation ends; here it is set just after, so
        // the analytics manager, created next, reads it as it would at start-up.
        GameAnalyticsManager& analytics = Add<GameAnalyticsManager>("GameAnalyticsManager");
        analytics.AnaliticPlayerProgression(ProgressionStatus::Start, 5);
        const auto events = Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["user"], c.expected);
    }
}

TEST_F(GameAnalyticsManagerTest, ProgressionsCarryTheLevelNumberInDecimal) {
    GameAnalyticsManager& analytics = Add<GameAnalyticsManager>("GameAnalyticsManager");
    analytics.AnaliticPlayerProgression(ProgressionStatus::Start, 5);
    analytics.AnaliticPlayerProgression(ProgressionStatus::Complete, 5);
    analytics.AnaliticPlayerProgression(ProgressionStatus::Fail, 12);
    const auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["status"], "start");
    // The level number is written as text, so the test expects the string "5" and not the number.
    EXPECT_EQ(events[0]["progression"], "5");
    EXPECT_EQ(events[1]["status"], "complete");
    EXPECT_EQ(events[2]["progression"], "12");
}

TEST_F(GameAnalyticsManagerTest, ScreenControlsSendDesignEventsByName) {
    GameAnalyticsManager& analytics = Add<GameAnalyticsManager>("GameAnalyticsManager");
    // Looks the method up by name, as screen controls do. The compiler doesn't check that name, so
    // renaming the method shows up here as a false result.
    EXPECT_TRUE(analytics.Invoke("AnalyticDiscover", std::string("OpenedStore")));
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "design");
    EXPECT_EQ(events[0]["event_id"], "OpenedStore");
}

TEST_F(GameAnalyticsManagerTest, ADuplicateRemovesItselfAndStartsNothing) {
    GameAnalyticsManager& first = Add<GameAnalyticsManager>("GameAnalyticsManager");
    GameAnalyticsManager& second = Add<GameAnalyticsManager>("Duplicate");
    EXPECT_EQ(GameAnalyticsManager::Instance.Get(), &first);
    // The duplicate is marked at once, but it takes a Step before the world's component count is
    // down to one.
    EXPECT_TRUE(second.Object().IsBeingDestroyed());
    Step();
    EXPECT_EQ(world->FindComponents<GameAnalyticsManager>().size(), 1u);
}
