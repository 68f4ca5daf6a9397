/*
 * Makes a real save fail by locking the settings database from a second connection, and checks
 * that the notice follows the store's state from one step to the next.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/app/SavingNotice.h"
#include "platform/base/Log.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"

namespace {

class SavingNoticeTest : public WorldFixture {};

TEST_F(SavingNoticeTest, ShowsWhileSavingFailsAndGoesWhenItWorksAgain) {
    TemporaryDirectory data;
    // A local dies before the fixture's world does, so the world has to be reset at the end of the
    // test.
    auto settings = StoredSettings::Open(data.Path());
    world->Subsystem<SettingsStore>().Use(*settings);
    SavingNotice& notice = SavingNotice::Create(*world);
    Step(3);
    EXPECT_FALSE(notice.Showing());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(data.File("settings.db").c_str(), &other), SQLITE_OK);
    // SQLite allows one writer at a time, so holding this lock makes the SetInt below fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        Log::Capture quiet;
        settings->SetInt("MONEY", 600);
    }
    Step(1);
    EXPECT_TRUE(notice.Showing());

    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    settings->RetryPendingWrites();
    Step(1);
    EXPECT_FALSE(notice.Showing());
    world.reset();  // before the store it uses
}

}  // namespace
