/*
 * Checks the SQLite-backed settings store, from plain reads and writes to files that are damaged,
 * locked, foreign or out of space. Most of the file tests act on settings.db in a temporary
 * directory, then open a store there and look at what it reads, logs and leaves on disk. Two
 * outcomes are kept apart: a file that cannot be understood is moved aside and replaced, while one
 * that cannot be written at the moment stays in place and the run continues in memory. Child
 * processes are used where the process has to die or live under a limit.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/storage/StoredSettings.h"
#include "support/WorldFixture.h"

namespace {

TEST(StoredSettings, AbsentValuesReadAsZeroAndEmpty) {
    auto settings = StoredSettings::OpenInMemory();
    EXPECT_EQ(settings->GetInt("MONEY"), 0);
    EXPECT_EQ(settings->GetString("Language"), "");
    // Asked after the two reads, so it also shows that reading an absent key does not create it.
    EXPECT_FALSE(settings->HasKey("MONEY"));
}

TEST(StoredSettings, AKeyHoldsOneKindAtATime) {
    auto settings = StoredSettings::OpenInMemory();
    settings->SetInt("Key", 3);
    EXPECT_EQ(settings->GetString("Key"), "") << "an integer does not read as text";
    // Writing the other kind replaces the integer instead of standing beside it, so the integer
    // read below falls back to 0.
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
    // Serves as key and as value. Quotes, a statement end, a comment mark, a line break and a
    // non-ASCII letter would each upset SQL built by pasting text together.
    const std::string awkward = "SkıpLevel 'quoted'; DROP TABLE settings; --\n\"\\";
    settings->SetString(awkward, awkward);
    EXPECT_EQ(settings->GetInt("min"), INT32_MIN);
    EXPECT_EQ(settings->GetInt("max"), INT32_MAX);
    EXPECT_EQ(settings->GetString(awkward), awkward);
    // Three entries mean that the awkward key made one row and the table is still there.
    EXPECT_EQ(settings->Entries().size(), 3u);
}

TEST(StoredSettings, ValuesSurviveReopening) {
    TemporaryDirectory directory;
    {
        // The inner scope closes this store before the second one opens the same directory.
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
    // SIGKILL cannot be caught, so nothing that runs at exit can save the values. They survive if
    // each setter has brought its value to the file before it returns.
    if (child == 0) {
        auto settings = StoredSettings::Open(directory.Path());
        settings->SetInt("MONEY", 4242);
        settings->SetString("FIRSTRUNAPP", "active");
        raise(SIGKILL);  // no destructors, no close, no checkpoint
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended in any other way, for instance through the _exit above, would make the
    // checks below prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_EQ(settings->GetInt("MONEY"), 4242);
    EXPECT_EQ(settings->GetString("FIRSTRUNAPP"), "active");
}

TEST(StoredSettings, ADamagedFileIsMovedAsideAndAFreshStoreIsUsed) {
    TemporaryDirectory directory;
    {
        // The stream has to close before Open runs, or its buffered bytes might not be in the file
        // yet.
        std::ofstream damaged(directory.File("settings.db"), std::ios::binary);
        damaged << "this is not a database, just some bytes that happen to be here";
    }
    // Capture starts before Open because the damage is reported while opening.
    Log::Capture log;
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_TRUE(log.ContainsError("moved aside"));
    settings->SetInt("MONEY", 7);
    EXPECT_EQ(settings->GetInt("MONEY"), 7);
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        // A result of 0 from rfind with position 0 means that the name starts with this prefix.
        // What follows the dash is left open. The loop collects over all entries because the fresh
        // database lies in the same directory.
        movedAside |= entry.path().filename().string().rfind("settings.db.broken-", 0) == 0;
    }
    EXPECT_TRUE(movedAside);
}

}  // namespace

namespace {

// True as soon as one file in the directory carries the prefix given to a database that was moved
// aside.
bool MovedAside(const std::string& directory) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename().string().rfind("settings.db.broken-", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Runs SQL on the file as another program would.
void RunSql(const std::string& file, const std::string& sql) {
    sqlite3* database = nullptr;
    // A failed ASSERT leaves this helper but not the test that called it, which is marked as
    // failed and runs on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(database);
}

struct SchemaCase {
    // Becomes part of the test's name, so it has to be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    const char* sql;
};

class UnknownSchema : public ::testing::TestWithParam<SchemaCase> {};

// Here the file is a valid database, so opening it as SQLite succeeds and the shape of the
// settings table has to be checked. Every operation is then tried, because a wrong table could
// open well and fail at the first write.
TEST_P(UnknownSchema, IsMovedAsideAndEveryOperationStillWorks) {
    TemporaryDirectory directory;
    RunSql(directory.File("settings.db"), GetParam().sql);
    Log::Capture log;
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_TRUE(log.ContainsError("moved aside")) << GetParam().name;
    EXPECT_TRUE(MovedAside(directory.Path()));
    // Writes go to a fresh file and are not just held in memory.
    EXPECT_FALSE(settings->SavingPaused());
    settings->SetInt("MONEY", 7);
    settings->SetString("Language", "EN");
    EXPECT_EQ(settings->GetInt("MONEY"), 7);
    EXPECT_EQ(settings->GetString("Language"), "EN");
    EXPECT_EQ(settings->Entries().size(), 2u);
    settings->DeleteKey("MONEY");
    EXPECT_FALSE(settings->HasKey("MONEY"));
}

// Each case breaks something else: other column names, the right columns without a unique key, one
// column too many, and a view, which SQLite does not let a plain INSERT write to.
INSTANTIATE_TEST_SUITE_P(
    HostileSaves, UnknownSchema,
    ::testing::Values(
        SchemaCase{"OtherColumns", "CREATE TABLE settings (name TEXT, value BLOB);"},
        SchemaCase{"NoPrimaryKey",
                   "CREATE TABLE settings (key TEXT, kind INTEGER, int_value INTEGER, "
                   "text_value TEXT);"},
        SchemaCase{"ExtraColumn",
                   "CREATE TABLE settings (key TEXT PRIMARY KEY, kind INTEGER, int_value "
                   "INTEGER, text_value TEXT, extra TEXT);"},
        SchemaCase{"AView", "CREATE TABLE t (x); CREATE VIEW settings AS SELECT x FROM t;"}),
    [](const ::testing::TestParamInfo<SchemaCase>& info) { return info.param.name; });

struct StoredNumberCase {
    const char* name;
    // Pasted into the INSERT as it stands, so a text value brings its own quotes, as in 'plenty'.
    const char* intValue;  // SQL literal
    bool asCount;
    // 500 is the fallback passed to the reads, so here it means that the stored value is refused.
    // No case may store a real 500, because the error check relies on this.
    int32_t expected;
};

class StoredNumbers : public ::testing::TestWithParam<StoredNumberCase> {};

TEST_P(StoredNumbers, AreReadAsWhatTheyAreOrRefused) {
    TemporaryDirectory directory;
    // The temporary store closes at the end of the statement, leaving an empty table for the
    // INSERT below.
    StoredSettings::Open(directory.Path());  // creates the table
    RunSql(directory.File("settings.db"), std::string("INSERT INTO settings VALUES ('MONEY', 0, ") +
                                              GetParam().intValue + ", NULL);");
    auto settings = StoredSettings::Open(directory.Path());
    // Capture starts after Open, so the errors counted further down come from the reads alone.
    Log::Capture log;
    const int32_t value =
        GetParam().asCount ? settings->GetCount("MONEY", 500) : settings->GetInt("MONEY", 500);
    EXPECT_EQ(value, GetParam().expected);
    EXPECT_EQ(log.ContainsError("MONEY"), GetParam().expected == 500) << "refusals are said";
    // With the first read this makes three. An error at every read would give three for 'plenty',
    // while one for each way of reading gives at most two. Two have to be allowed, since GetInt
    // and GetCount may each object.
    settings->GetInt("MONEY", 500);
    settings->GetCount("MONEY", 500);
    size_t errors = 0;
    for (const Log::Line& line : log.Lines()) {
        errors += line.level == Log::Level::Error;
    }
    EXPECT_LE(errors, 2u) << "a bad stored value is reported once, not at every read";
}

// 2147483648 is one past INT32_MAX. 1099511627776 is 2^40, whose low 32 bits are all zero, so
// cutting it down would quietly yield 0. SQLite keeps 1e30 and 'plenty' as a real and a text even
// in an INTEGER column, so the stored type needs a check too. As a count -1 is refused, as an
// integer it is fine, and 0 is a proper count.
INSTANTIATE_TEST_SUITE_P(
    HostileSaves, StoredNumbers,
    ::testing::Values(StoredNumberCase{"Largest", "2147483647", false, INT32_MAX},
                      StoredNumberCase{"Smallest", "-2147483648", false, INT32_MIN},
                      StoredNumberCase{"PastThirtyTwoBits", "2147483648", false, 500},
                      StoredNumberCase{"FarPast", "1099511627776", false, 500},
                      StoredNumberCase{"BelowThirtyTwoBits", "-2147483649", false, 500},
                      StoredNumberCase{"ARealNumber", "1e30", false, 500},
                      StoredNumberCase{"Text", "'plenty'", false, 500},
                      StoredNumberCase{"Null", "NULL", false, 500},
                      StoredNumberCase{"NegativeCount", "-1", true, 500},
                      StoredNumberCase{"ZeroCount", "0", true, 0},
                      StoredNumberCase{"NegativeInteger", "-1", false, -1}),
    [](const ::testing::TestParamInfo<StoredNumberCase>& info) { return info.param.name; });

TEST(StoredSettings, TextThatIsNotUtf8ComesBackByteForByte) {
    TemporaryDirectory directory;
    // None of the bytes written as escapes forms a valid UTF-8 sequence, and the last one begins a
    // sequence that the text then ends.
    const std::string bytes = "caf\xe9 \xff\xfe \xc3";
    StoredSettings::Open(directory.Path())->SetString("PlayerData", bytes);
    EXPECT_EQ(StoredSettings::Open(directory.Path())->GetString("PlayerData"), bytes);
}

TEST(StoredSettings, ATransactionIsOneCommitAndAKillInsideItLeavesNoneOfIt) {
    TemporaryDirectory directory;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto settings = StoredSettings::Open(directory.Path());
        // Outside a transaction a write commits by itself, which is the one commit that the check
        // inside the transaction expects.
        settings->SetInt("LEVELINDEX", 1);
        {
            StoredSettings::Transaction levelEnd(*settings);
            settings->SetInt("LEVELINDEX", 2);
            settings->SetInt("ACTUALINDEX", 2);
            if (settings->CommitCount() != 1 || settings->GetInt("ACTUALINDEX") != 2) {
                _exit(1);  // reads inside see the writes; nothing is committed yet
            }
            // The transaction is still open here, so neither of its writes may be found later, not
            // even the changed LEVELINDEX.
            raise(SIGKILL);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child found a problem before the kill";
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_EQ(settings->GetInt("LEVELINDEX"), 1);
    EXPECT_FALSE(settings->HasKey("ACTUALINDEX"));
    {
        StoredSettings::Transaction both(*settings);
        settings->SetInt("LEVELINDEX", 2);
        {
            StoredSettings::Transaction inner(*settings);
            settings->SetInt("ACTUALINDEX", 2);
        }
        EXPECT_EQ(settings->CommitCount(), 0) << "an inner transaction joins the outer one";
    }
    // The outer scope's end makes the one commit for both writes. The count belongs to this store
    // object and began at 0 after opening, so the child's commit is not in it.
    EXPECT_EQ(settings->CommitCount(), 1);
    // Read through a second store while the first is still open, so the value comes from the file
    // and not from the first store's memory.
    EXPECT_EQ(StoredSettings::Open(directory.Path())->GetInt("ACTUALINDEX"), 2);
}

// Another program holding the file: before the game opens it, and while the game runs.
TEST(StoredSettings, AFileLockedBeforeTheStartIsLeftAloneAndTheRunGoesOnWithoutSaving) {
    TemporaryDirectory directory;
    const std::string file = directory.File("settings.db");
    StoredSettings::Open(directory.Path())->SetInt("MONEY", 900);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In SQLite's WAL mode BEGIN EXCLUSIVE alone still lets others read, and the exclusive locking
    // mode is what shuts them out. The 901 is left uncommitted so that it can be told apart from
    // the saved 900.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE settings SET int_value = 901 WHERE key = 'MONEY';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Log::Capture log;
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_TRUE(settings->SavingPaused());
    EXPECT_FALSE(MovedAside(directory.Path())) << "a locked save is not a damaged one";
    EXPECT_TRUE(log.ContainsError("without saving"));
    settings->SetInt("MONEY", 5);
    EXPECT_EQ(settings->GetInt("MONEY"), 5) << "the run goes on in memory";
    // The store goes away while the lock still holds, so its 5 has no chance to reach the file.
    // The rollback then drops 901 as well, and 900 remains.
    settings.reset();
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(StoredSettings::Open(directory.Path())->GetInt("MONEY"), 900)
        << "the file keeps its own last state";
}

TEST(StoredSettings, AFileLockedWhileRunningKeepsItsStateAndTakesTheChangesLater) {
    TemporaryDirectory directory;
    auto settings = StoredSettings::Open(directory.Path());
    settings->SetInt("MONEY", 900);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(directory.File("settings.db").c_str(), &other), SQLITE_OK);
    // Takes the write lock but still admits readers, which is why a second store can read the old
    // 900 further down.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::Capture log;
    {
        // A grouped write and then a single one both meet the lock, so the retry has to bring over
        // both sorts.
        StoredSettings::Transaction levelEnd(*settings);
        settings->SetInt("LEVELINDEX", 3);
        settings->SetInt("ACTUALINDEX", 3);
    }
    settings->SetInt("MONEY", 1000);
    EXPECT_TRUE(settings->SavingPaused());
    EXPECT_FALSE(settings->SavingProblem().empty()) << "a sentence for the on-screen notice";
    EXPECT_EQ(settings->GetInt("MONEY"), 1000);
    EXPECT_EQ(settings->GetInt("ACTUALINDEX"), 3);
    size_t errors = 0;
    for (const Log::Line& line : log.Lines()) {
        errors += line.level == Log::Level::Error;
    }
    // One message for the whole pause, although the transaction and the later SetInt both failed
    // to reach the file.
    EXPECT_EQ(errors, 1u) << "said once";
    EXPECT_EQ(StoredSettings::Open(directory.Path())->GetInt("MONEY"), 900);
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone, so the retry writes what was held in memory and ends the pause. The
    // reopened store then finds all three values.
    EXPECT_TRUE(settings->RetryPendingWrites());
    EXPECT_FALSE(settings->SavingPaused());
    auto reopened = StoredSettings::Open(directory.Path());
    EXPECT_EQ(reopened->GetInt("MONEY"), 1000);
    EXPECT_EQ(reopened->GetInt("LEVELINDEX"), 3);
    EXPECT_EQ(reopened->GetInt("ACTUALINDEX"), 3);
}

// A full disk, as a file-size limit: writes past it fail as they would on a full device.
TEST(StoredSettings, AFullDiskKeepsTheLastCommittedStateAndIsNotTreatedAsDamage) {
    TemporaryDirectory directory;
    // Saved and closed before the fork, because an open SQLite connection must not be carried into
    // a child process.
    StoredSettings::Open(directory.Path())->SetInt("MONEY", 900);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends a process that writes past the limit. Ignored, it lets the
        // write fail with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        auto settings = StoredSettings::Open(directory.Path());
        rlimit limit{};
        // The limit is set in the child, so the test program itself keeps its own. Four fillers of
        // 64 KiB already make up 256 KiB, and the loop's bound of 64 stops it if no failure is
        // noticed.
        limit.rlim_cur = limit.rlim_max = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string filler(64 * 1024, 'x');
        int i = 0;
        for (; i < 64 && !settings->SavingPaused(); ++i) {
            settings->SetString("filler" + std::to_string(i), filler);
        }
        settings->SetInt("MONEY", 1000);
        const bool ok = settings->SavingPaused() && settings->GetInt("MONEY") == 1000;
        // The exit status carries the result to the parent, and _exit keeps the child from running
        // the test program's own shutdown.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was noticed and the run went on";
    Log::Capture log;
    auto settings = StoredSettings::Open(directory.Path());
    EXPECT_FALSE(MovedAside(directory.Path()));
    EXPECT_FALSE(log.ContainsError("moved aside"));
    // The child set 1000 after saving had paused, so the file still has the 900 from before the
    // fork.
    EXPECT_EQ(settings->GetInt("MONEY"), 900);
}

}  // namespace
