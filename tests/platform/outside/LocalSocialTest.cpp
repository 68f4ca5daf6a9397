/*
 * Checks LocalSocial on a world stepped frame by frame: initialisation finishes in a later frame,
 * activations go to the shared analytics file, and visibility changes go to a callback. Tests that
 * need a ready service call Initialize and then Step before using it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Log.h"
#include "platform/outside/AnalyticsFile.h"
#include "platform/outside/AnalyticsLines.h"
#include "platform/outside/LocalSocial.h"
#include "support/WorldFixture.h"

namespace {

class LocalSocialTest : public WorldFixture {
protected:
    TemporaryDirectory directory;
    std::shared_ptr<AnalyticsFile> file = std::make_shared<AnalyticsFile>(directory.Path());
    // Held by pointer so that a test can destroy it early, while the world runs on.
    std::unique_ptr<LocalSocial> social = std::make_unique<LocalSocial>(*world, file);

    std::vector<nlohmann::json> Events() {
        return ReadAnalyticsLines(directory.File("analytics.jsonl"));
    }
};

}  // namespace

TEST_F(LocalSocialTest, InitialisationCompletesOnTheNextFrame) {
    int completions = 0;
    social->Initialize([&] { ++completions; }, {});
    EXPECT_FALSE(social->IsInitialized());
    EXPECT_EQ(completions, 0);
    Step();
    EXPECT_TRUE(social->IsInitialized());
    EXPECT_EQ(completions, 1);
    // Further frames must not call the completion again.
    Step(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(LocalSocialTest, AnActivationIsOneAnalyticsLineWithTheUser) {
    // The user is set on the file, not on the service, so whatever writes through this file shares
    // it.
    file->SetUser("device-7");
    social->Initialize({}, {});
    Step();
    social->ActivateApp();
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "app_activation");
    EXPECT_EQ(events[0]["user"], "device-7");
    EXPECT_TRUE(events[0]["time"].is_string());
}

TEST_F(LocalSocialTest, AnActivationBeforeInitialisationIsNotRecorded) {
    Log::Capture log;
    social->ActivateApp();
    EXPECT_TRUE(log.ContainsError("before initialisation"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(LocalSocialTest, ASecondInitialiseIsRefusedAndTheFirstCompletes) {
    int first = 0;
    int second = 0;
    social->Initialize([&] { ++first; }, {});
    // Capturing starts after the first call, so the error found belongs to the second.
    Log::Capture log;
    social->Initialize([&] { ++second; }, {});
    Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(log.ContainsError("first call stands"));
}

TEST_F(LocalSocialTest, ThePendingCompletionIsDroppedWhenTheSdkGoesFirst) {
    int completions = 0;
    social->Initialize([&] { ++completions; }, {});
    // The completion is still waiting for the next frame; if it outlived its owner, the step below
    // would run it.
    social.reset();
    Step();
    EXPECT_EQ(completions, 0);
}

TEST_F(LocalSocialTest, HidingAndShowingTheGameReachTheVisibilityCallback) {
    std::vector<bool> told;
    social->Initialize({}, [&](bool shown) { told.push_back(shown); });
    Step();
    social->SetGameShown(false);
    social->SetGameShown(true);
    // No frame passes after the two changes: the callback has been told by the time SetGameShown
    // returns.
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}
