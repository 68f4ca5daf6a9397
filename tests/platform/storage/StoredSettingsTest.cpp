#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/Log.h"
#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"

namespace {

TEST(StoredSettings, AbsentValuesReadAsZeroAndEmpty) {
    auto settings = StoredSettings::OpenInMemory();
    EXPECT_EQ(settings->GetInt("MONEY"), 0);
    EXPECT_EQ(settings->GetString("Language"), "");
    EXPECT_FALSE(settings->HasKey("MONEY"));
}

TEST(StoredSettings, AKeyHoldsOneKindAtATime) {
    auto settings = StoredSettings::OpenInMemory();
    settings->SetInt("Key", 3);
    EXPECT_EQ(settings->GetString("Key"), "") << "an integer does not read as text";
    settings->SetString("Key", "three");
    EXPECT_EQ(settings->GetInt("Key"), 0);
    EXPECT_EQ(settings->GetString("Key"), "three");
    settings->DeleteKey("Key");
    EXPECT_FALSE(settings->HasKey("Key"));
}

TEST(StoredSettings, KeepsFullRangeIntegersAndAnyText) {
    auto settings = StoredSettings::OpenInMemory();
    settings->SetInt("min", INT32_MIN);
    settings->SetInt("max", INT32_MAX);
    const std::string awkward = "SkıpLevel 'quoted'; DROP TABLE settings; --\n\"\\";
    settings->SetString(awkward, awkward);
    EXPECT_EQ(settings->GetInt("min"), INT32_MIN);
    EXPECT_EQ(settings->GetInt("max"), INT32_MAX);
    EXPECT_EQ(settings->GetString(awkward), awkward);
    EXPECT_EQ(settings->Entries().size(), 3u);
}

TEST(StoredSettings, ValuesSurviveReopening) {
    TemporaryDirectory directory;
    {
        auto settings = StoredSettings::Open(directory.Path());
        settings->SetInt("MONEY", 20000);
        settings->SetString("Language", "EN");
    }
    auto reopened = StoredSettings::Open(directory.Path());
    EXPECT_EQ(reopened->GetInt("MONEY"), 20000);
    EXPECT_EQ(reopened->GetString("Language"), "EN");
}

TEST(StoredSettings, AWriteSurvivesTheProcessBeingKilledRightAfter) {
    TemporaryDirectory directory;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto settings = StoredSettings::Open(directory.Path());
        settings->SetInt("MONEY", 4242);
        settings->SetString("FIRSTRUNAPP", "active");
        raise(SIGKILL);  // no destructors, no close, no checkpoint
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_EQ(settings->GetInt("MONEY"), 4242);
    EXPECT_EQ(settings->GetString("FIRSTRUNAPP"), "active");
}

TEST(StoredSettings, ADamagedFileIsMovedAsideAndAFreshStoreIsUsed) {
    TemporaryDirectory directory;
    {
        std::ofstream damaged(directory.File("settings.db"), std::ios::binary);
        damaged << "this is not a database, just some bytes that happen to be here";
    }
    Log::Capture log;
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_TRUE(log.ContainsError("moved aside"));
    settings->SetInt("MONEY", 7);
    EXPECT_EQ(settings->GetInt("MONEY"), 7);
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        movedAside |= entry.path().filename().string().rfind("settings.db.broken-", 0) == 0;
    }
    EXPECT_TRUE(movedAside);
}

}  // namespace
