/*
 * Keeps keyed integers and texts in one SQLite table, and goes on in memory when the file cannot
 * be used. Setters put changes into the pending map, and Commit writes that map in one
 * transaction, at once or when the outermost Transaction guard ends. Read and Entries lay pending
 * over the database, so a change is visible before it is saved and also after a failed save, which
 * keeps pending for the next attempt. Opening sorts failures by kind, because a damaged file is
 * replaced while a locked or unwritable one is left in place.
 */
#include "platform/storage/StoredSettings.h"

#include <signal.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/base/Log.h"

namespace {

constexpr int kKindInt = 0;
constexpr int kKindText = 1;
// How long a commit waits for another program's lock before the run goes on without saving.
constexpr int kLockWaitMilliseconds = 2000;

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    // UTC in a form that sorts by time as text; its 15 characters and the terminator fit the
    // buffer.
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

void MoveAside(const std::string& path) {
    const std::string target = path + ".broken-" + Timestamp();
    std::error_code error;
    std::filesystem::rename(path, target, error);
    // SQLite finds its side files by name, so they must move along: settings.db-wal becomes the
    // new name plus -wal. Left behind, they would lie beside the fresh database. Often they do not
    // exist, so a failed rename here is ignored.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::rename(path + suffix, target + suffix, error);
    }
    Log::Error("StoredSettings: " + path + " could not be used; moved aside to " + target +
               " and starting with fresh settings");
}

// Why a file could not be opened: only damage justifies moving the player's save aside.
enum class Failure { None, Damaged, InUse, Unwritable };

Failure Classify(int code) {
    // The low byte of an extended result code is its primary code: SQLITE_IOERR_READ is 266, and
    // 266 & 0xff is 10, SQLITE_IOERR, which ends up as Unwritable.
    switch (code & 0xff) {
        case SQLITE_OK:
            return Failure::None;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_SCHEMA:
            return Failure::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Failure::InUse;
        default:  // full, read-only, I/O errors, no permission, out of memory
            return Failure::Unwritable;
    }
}

// On success the receiver owns the open database and must close it; on failure database is null
// and error holds the text.
struct Opened {
    sqlite3* database = nullptr;
    Failure failure = Failure::None;
    std::string error;
};

// SQLite usually hands out a connection even when opening fails, and it has to be closed; closing
// null does nothing. The error comes in as a copy, because sqlite3_errmsg points into the
// connection. Statements must be finalized before this call, or sqlite3_close refuses.
Opened Fail(sqlite3* database, Failure failure, std::string error) {
    sqlite3_close(database);
    return {nullptr, failure, std::move(error)};
}

// The columns the store writes, in order, with the key as primary key.
bool KnownShape(sqlite3* database, std::string& error) {
    // The type is looked up first because table_info answers for a view as well, so the column
    // check alone would not tell the two apart.
    sqlite3_stmt* kind = nullptr;
    bool isTable = false;
    if (sqlite3_prepare_v2(database, "SELECT type FROM sqlite_master WHERE name = 'settings';", -1,
                           &kind, nullptr) == SQLITE_OK &&
        sqlite3_step(kind) == SQLITE_ROW) {
        const unsigned char* type = sqlite3_column_text(kind, 0);
        isTable = type != nullptr && std::string(reinterpret_cast<const char*>(type)) == "table";
    }
    sqlite3_finalize(kind);
    if (!isTable) {
        error = "'settings' is not a table";
        return false;
    }
    static const char* const kColumns[][2] = {
        {"key", "TEXT"}, {"kind", "INTEGER"}, {"int_value", "INTEGER"}, {"text_value", "TEXT"}};
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(database, "PRAGMA table_info(settings);", -1, &info, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(database);
        return false;
    }
    size_t column = 0;
    bool known = true;
    while (known && sqlite3_step(info) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(info, 1);
        const unsigned char* type = sqlite3_column_text(info, 2);
        // Field 5 is the column's place in the primary key, counted from 1, or 0 outside it. So
        // column 0 must give 1 and the other three 0.
        const bool primary = sqlite3_column_int(info, 5) == (column == 0 ? 1 : 0);
        // The bound is tested first, so a fifth column ends the loop without reading past
        // kColumns. Too few columns leave known true and are caught by the count below: a table
        // with three stops at column 3.
        known = column < 4 && name != nullptr && type != nullptr && primary &&
                std::string(reinterpret_cast<const char*>(name)) == kColumns[column][0] &&
                std::string(reinterpret_cast<const char*>(type)) == kColumns[column][1];
        ++column;
    }
    sqlite3_finalize(info);
    if (!known || column != 4) {
        error = "the 'settings' table has columns this game does not know";
        return false;
    }
    return true;
}

// Opens or creates the database, makes the table if it is missing, then checks the columns and the
// file's integrity. In-memory stores pass through here too; SQLite keeps its own journal mode for
// those and does not report the WAL request as an error.
Opened OpenDatabase(const std::string& path) {
    sqlite3* database = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    if (code != SQLITE_OK) {
        std::string error = database != nullptr ? sqlite3_errmsg(database) : "out of memory";
        return Fail(database, Classify(code), error);
    }
    sqlite3_extended_result_codes(database, 0);
    // Set before the first statement, since switching the journal mode may already have to wait
    // for a lock.
    sqlite3_busy_timeout(database, kLockWaitMilliseconds);
    // WAL with full sync: a commit is on disk when the call returns, even if the process is
    // killed or the machine loses power right after.
    char* message = nullptr;
    // sqlite3_open_v2 does not read the file's content yet, so a file that is no database shows up
    // here, as SQLITE_NOTADB, and not in the call above.
    code = sqlite3_exec(database, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr,
                        nullptr, &message);
    if (code == SQLITE_OK) {
        sqlite3_stmt* exists = nullptr;
        code = sqlite3_prepare_v2(database, "SELECT 1 FROM sqlite_master WHERE name = 'settings';",
                                  -1, &exists, nullptr);
        const bool present = code == SQLITE_OK && sqlite3_step(exists) == SQLITE_ROW;
        sqlite3_finalize(exists);
        if (code == SQLITE_OK && !present) {
            code = sqlite3_exec(database,
                                "CREATE TABLE settings ("
                                "  key TEXT PRIMARY KEY NOT NULL,"
                                "  kind INTEGER NOT NULL,"
                                "  int_value INTEGER,"
                                "  text_value TEXT) WITHOUT ROWID;",
                                nullptr, nullptr, &message);
        }
    }
    if (code != SQLITE_OK) {
        // message is set by sqlite3_exec alone; after a failed prepare it is null and the
        // connection's own text is used.
        std::string error = message != nullptr ? message : sqlite3_errmsg(database);
        sqlite3_free(message);
        return Fail(database, Classify(code), error);
    }
    std::string error;
    // A table just created is checked as well, so the CREATE TABLE text and kColumns have to be
    // changed together.
    if (!KnownShape(database, error)) {
        return Fail(database, Failure::Damaged, error);
    }
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(database, "PRAGMA quick_check;", -1, &check, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(check);
    }
    // quick_check answers with a single row "ok" or with rows describing the damage, so the first
    // row decides. A good verdict turns SQLITE_ROW into SQLITE_OK for the shared error path below.
    if (code == SQLITE_ROW) {
        const unsigned char* verdict = sqlite3_column_text(check, 0);
        if (verdict == nullptr || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
            sqlite3_finalize(check);
            return Fail(database, Failure::Damaged, "the database is damaged");
        }
        code = SQLITE_OK;
    }
    error = code == SQLITE_OK ? "" : sqlite3_errmsg(database);
    sqlite3_finalize(check);
    if (code != SQLITE_OK) {
        return Fail(database, Classify(code), error);
    }
    return {database, Failure::None, {}};
}

// On failure SQLite sets the statement to null, which Read, Commit and Entries take as a sign that
// there is no usable database.
bool Prepare(sqlite3* database, const char* sql, sqlite3_stmt*& statement) {
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        Log::Error(std::string("StoredSettings: cannot prepare a statement: ") +
                   sqlite3_errmsg(database));
        return false;
    }
    return true;
}

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // The length is passed because a string_view need not end in a zero. SQLITE_TRANSIENT makes
    // SQLite copy the bytes, so the key may go away before the statement runs. Parameter 1 is the
    // key in the select, upsert and remove statements alike.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

void Clear(sqlite3_stmt* statement) {
    // A statement must be reset before it can be bound again, and a select left unreset would hold
    // its read lock on the file.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

std::string TextColumn(sqlite3_stmt* statement, int column) {
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length. NULL becomes an empty string, and text with zero bytes inside keeps its full
    // length.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                         sqlite3_column_bytes(statement, column))
                           : std::string();
}

int ReadKillRequest() {
    const char* value = std::getenv("STAGESTRIKE_KILL_AFTER_COMMIT");
    // atoi gives 0 for text that is not a number, and Commit ignores 0; with "3" the process ends
    // after the third successful commit.
    return value != nullptr ? std::atoi(value) : 0;
}

}  // namespace

std::unique_ptr<StoredSettings> StoredSettings::Open(const std::string& directory) {
    std::error_code ignored;
    // The error is ignored because a directory that cannot be made shows up as a failed open just
    // below.
    std::filesystem::create_directories(directory, ignored);
    const std::string path = directory + "/settings.db";
    Opened opened = OpenDatabase(path);
    // One fresh start is tried after moving a damaged file aside; if that fails too, the store
    // runs without saving.
    if (opened.failure == Failure::Damaged) {
        Log::Error("StoredSettings: " + path + ": " + opened.error);
        MoveAside(path);
        opened = OpenDatabase(path);
    }
    if (opened.database == nullptr) {
        const std::string reason = opened.failure == Failure::InUse
                                       ? "the file is in use by another program"
                                       : "the file cannot be written (" + opened.error + ")";
        return OpenWithoutSaving(path, reason);
    }
    Statements statements;
    sqlite3* database = opened.database;
    if (!PrepareStatements(database, statements)) {
        // Preparing stops at the first failure, and the statements made before it must be
        // finalized or the connection would not close.
        FinalizeStatements(statements);
        sqlite3_close(database);
        return OpenWithoutSaving(path, "the file cannot be used");
    }
    auto settings = std::unique_ptr<StoredSettings>(new StoredSettings(database, statements, path));
    settings->killAfterCommit = ReadKillRequest();
    return settings;
}

std::unique_ptr<StoredSettings> StoredSettings::OpenWithoutSaving(const std::string& path,
                                                                  const std::string& reason) {
    std::unique_ptr<StoredSettings> memory = OpenInMemory();
    // Start from what the file holds, if another program's lock lets it be read at all.
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* all = nullptr;
        std::string ignored;
        if (KnownShape(file, ignored) &&
            sqlite3_prepare_v2(file, "SELECT key, kind, int_value, text_value FROM settings;", -1,
                               &all, nullptr) == SQLITE_OK) {
            // The guard gathers the copied rows into one commit instead of one for each row. It
            // ends with this block, before filePath and savingProblem are set.
            StoredSettings::Transaction copy(*memory);
            while (sqlite3_step(all) == SQLITE_ROW) {
                Value value;
                value.isInt = sqlite3_column_int(all, 1) == kKindInt;
                value.intValue = sqlite3_column_int64(all, 2);
                value.textValue = TextColumn(all, 3);
                memory->Write(TextColumn(all, 0), value);
            }
        }
        sqlite3_finalize(all);
    }
    sqlite3_close(file);
    memory->filePath = path;
    // savingFailed stays false here. Commits into the memory store succeed, and as Commit clears
    // the problem text only after an earlier failure, this message remains.
    memory->savingProblem = "Progress is not being saved: " + reason + ".";
    Log::Error("StoredSettings: " + path + ": " + reason +
               "; the game runs on without saving and leaves the file as it is");
    return memory;
}

bool StoredSettings::PrepareStatements(sqlite3* database, Statements& statements) {
    // The parameter numbers are a contract with BindKey and CommitPending: 1 key, 2 kind, 3
    // integer, 4 text. The upsert replaces the three value columns together, so a key that changes
    // from integer to text keeps no old integer.
    return Prepare(database, "SELECT kind, int_value, text_value FROM settings WHERE key = ?1;",
                   statements.select) &&
           Prepare(database,
                   "INSERT INTO settings (key, kind, int_value, text_value) "
                   "VALUES (?1, ?2, ?3, ?4) ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                   "int_value = excluded.int_value, text_value = excluded.text_value;",
                   statements.upsert) &&
           Prepare(database, "DELETE FROM settings WHERE key = ?1;", statements.remove) &&
           Prepare(database, "DELETE FROM settings;", statements.removeAll) &&
           Prepare(database, "SELECT key, kind, int_value, text_value FROM settings ORDER BY key;",
                   statements.all);
}

void StoredSettings::FinalizeStatements(Statements& statements) {
    for (sqlite3_stmt* statement : {statements.select, statements.upsert, statements.remove,
                                    statements.removeAll, statements.all}) {
        // Finalizing null does nothing, so a half-prepared set can be passed; the reset below lets
        // a second call do nothing as well.
        sqlite3_finalize(statement);
    }
    statements = Statements{};
}

std::unique_ptr<StoredSettings> StoredSettings::OpenInMemory() {
    // Every ":memory:" connection is a separate database, so two such stores share nothing.
    Opened opened = OpenDatabase(":memory:");
    Statements statements;
    sqlite3* database = opened.database;
    PrepareStatements(database, statements);
    return std::unique_ptr<StoredSettings>(new StoredSettings(database, statements, ":memory:"));
}

StoredSettings::StoredSettings(sqlite3* db, Statements prepared, std::string path)
    : database(db), statements(prepared), filePath(std::move(path)) {}

StoredSettings::~StoredSettings() {
    // Must come before the close, which SQLite refuses while statements are still open.
    FinalizeStatements(statements);
    sqlite3_close(database);
}

StoredSettings::Transaction::Transaction(StoredSettings& s) : settings(s) {
    ++settings.transactionDepth;
}

StoredSettings::Transaction::~Transaction() {
    // Guards nest by count: an inner one takes the depth from 2 to 1 and writes nothing, the
    // outermost from 1 to 0 and commits. Leaving the scope through an exception commits too; there
    // is no way to abandon the changes.
    if (--settings.transactionDepth == 0) {
        settings.Commit();
    }
}

void StoredSettings::ReportOnce(const std::string& key, const std::string& text) {
    auto it = reported.find(key);
    // The last text is kept for each key, so a value read every frame is logged once, while a
    // different problem with the same key is logged again.
    if (it != reported.end() && it->second == text) {
        return;
    }
    reported[key] = text;
    Log::Error("StoredSettings: " + text);
}

std::optional<StoredSettings::Value> StoredSettings::Read(std::string_view key) {
    // A pending delete is an entry without a value, so it answers "absent" here and the old row is
    // not consulted. After DeleteAll the rows count as gone although they are still on disk: with
    // volume=5 stored, DeleteAll and then SetInt of 7 inside a guard reads 7, and other keys read
    // as absent.
    if (auto it = pending.find(key); it != pending.end()) {
        return it->second;
    }
    if (pendingDeleteAll || statements.select == nullptr) {
        return std::nullopt;
    }
    BindKey(statements.select, key);
    std::optional<Value> value;
    const int result = sqlite3_step(statements.select);
    if (result == SQLITE_ROW) {
        const int kind = sqlite3_column_int(statements.select, 0);
        const std::string name(key);
        if (kind == kKindInt) {
            // SQLite lets an INTEGER column hold text, and sqlite3_column_int64 would quietly turn
            // "abc" into 0, so the actual type is checked first.
            if (sqlite3_column_type(statements.select, 1) == SQLITE_INTEGER) {
                value = Value{true, sqlite3_column_int64(statements.select, 1), {}};
            } else {
                ReportOnce(name, "the stored value of " + name + " is not an integer; ignored");
            }
        } else if (kind == kKindText) {
            value = Value{false, 0, TextColumn(statements.select, 2)};
        } else {
            ReportOnce(name, "the stored value of " + name + " has an unknown kind; ignored");
        }
    } else if (result != SQLITE_DONE) {
        ReportOnce(std::string(key),
                   "reading " + std::string(key) + " failed: " + sqlite3_errmsg(database));
    }
    // Comes after the value and the error text have been copied, since a reset invalidates the
    // column pointers.
    Clear(statements.select);
    return value;
}

int32_t StoredSettings::GetInt(std::string_view key, int32_t fallback) {
    const std::optional<Value> value = Read(key);
    // A key stored as text gives the fallback without a report.
    if (!value || !value->isInt) {
        return fallback;
    }
    // Rows hold 64 bits: a stored 3000000000 is above 2147483647 and gives the fallback, where a
    // plain cast would give a negative number. The row itself is left unchanged.
    if (value->intValue < std::numeric_limits<int32_t>::min() ||
        value->intValue > std::numeric_limits<int32_t>::max()) {
        const std::string name(key);
        ReportOnce(name, "the stored value of " + name + " (" + std::to_string(value->intValue) +
                             ") does not fit 32 bits; using " + std::to_string(fallback));
        return fallback;
    }
    return static_cast<int32_t>(value->intValue);
}

// GetInt for amounts that cannot be negative: a stored -3 with a fallback of 0 gives 0.
int32_t StoredSettings::GetCount(std::string_view key, int32_t fallback) {
    const int32_t value = GetInt(key, fallback);
    if (value < 0) {
        const std::string name(key);
        ReportOnce(name, "the stored value of " + name + " (" + std::to_string(value) +
                             ") is negative; using " + std::to_string(fallback));
        return fallback;
    }
    return value;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view fallback) {
    const std::optional<Value> value = Read(key);
    return value && !value->isInt ? value->textValue : std::string(fallback);
}

bool StoredSettings::HasKey(std::string_view key) {
    // A row that Read rejects, such as one with an unknown kind, counts as absent.
    return Read(key).has_value();
}

void StoredSettings::Write(std::string_view key, std::optional<Value> value) {
    // The last write to a key wins, so setting it twice inside a guard costs one upsert. A delete
    // is stored as an empty value rather than erased from the map, because the database may still
    // hold the key.
    pending.insert_or_assign(std::string(key), std::move(value));
    if (transactionDepth == 0) {
        Commit();
    }
}

void StoredSettings::SetInt(std::string_view key, int32_t value) {
    Write(key, Value{true, value, {}});
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    Write(key, Value{false, 0, std::string(value)});
}

void StoredSettings::DeleteKey(std::string_view key) {
    Write(key, std::nullopt);
}

void StoredSettings::DeleteAll() {
    // Earlier changes would be wiped anyway. Writes made after this call land in the emptied map,
    // and CommitPending applies them after the delete.
    pending.clear();
    pendingDeleteAll = true;
    if (transactionDepth == 0) {
        Commit();
    }
}

// Runs inside the transaction that Commit opened and stops at the first failure, which Commit
// rolls back. It leaves pending untouched, so the same changes can be tried again.
bool StoredSettings::CommitPending() {
    auto step = [&](sqlite3_stmt* statement) {
        const int result = sqlite3_step(statement);
        Clear(statement);
        return result == SQLITE_DONE;
    };
    // Must come before the loop, or it would remove the rows written there.
    if (pendingDeleteAll && !step(statements.removeAll)) {
        return false;
    }
    for (const auto& [key, value] : pending) {
        sqlite3_stmt* statement = value ? statements.upsert : statements.remove;
        BindKey(statement, key);
        if (value) {
            sqlite3_bind_int(statement, 2, value->isInt ? kKindInt : kKindText);
            if (value->isInt) {
                sqlite3_bind_int64(statement, 3, value->intValue);
                sqlite3_bind_null(statement, 4);
            } else {
                sqlite3_bind_null(statement, 3);
                sqlite3_bind_text(statement, 4, value->textValue.data(),
                                  static_cast<int>(value->textValue.size()), SQLITE_TRANSIENT);
            }
        }
        if (!step(statement)) {
            return false;
        }
    }
    return true;
}

bool StoredSettings::Commit() {
    if (pending.empty() && !pendingDeleteAll) {
        return true;
    }
    if (statements.upsert == nullptr) {
        return false;
    }
    // IMMEDIATE takes the write lock up front, so waiting for another program happens here and not
    // halfway through the changes.
    bool done = sqlite3_exec(database, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (done) {
        done = CommitPending() &&
               sqlite3_exec(database, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!done) {
        // Copied first, because the ROLLBACK would replace the connection's message.
        const std::string error = sqlite3_errmsg(database);
        // Zero means a transaction is still open. It is not when BEGIN itself failed, or when
        // SQLite has already rolled back by itself, as it may on a full disk.
        if (sqlite3_get_autocommit(database) == 0) {
            sqlite3_exec(database, "ROLLBACK;", nullptr, nullptr, nullptr);
        }
        if (!savingFailed) {
            // Said once; later commits keep trying quietly, and without waiting for a lock.
            savingFailed = true;
            savingProblem = "Progress is not being saved: " + error + ".";
            sqlite3_busy_timeout(database, 0);
            Log::Error("StoredSettings: " + filePath + ": " + savingProblem +
                       " The last saved state stays on disk; saving is tried again later.");
        }
        return false;
    }
    // Cleared only after COMMIT succeeded; until then pending is the sole holder of these changes.
    pending.clear();
    pendingDeleteAll = false;
    ++commits;
    // The first success after a failure withdraws the message and brings back the 2000 ms wait
    // that the failure had set to 0.
    if (savingFailed) {
        savingFailed = false;
        savingProblem.clear();
        sqlite3_busy_timeout(database, kLockWaitMilliseconds);
        Log::Info("StoredSettings: " + filePath + ": saving works again");
    }
    // Commits with nothing to write returned earlier and are not counted. SIGKILL cannot be
    // caught, so no destructor or exit handler runs.
    if (killAfterCommit > 0 && commits == killAfterCommit) {
        raise(SIGKILL);  // a crash test's request: die right after this commit is on disk
    }
    return true;
}

bool StoredSettings::RetryPendingWrites() {
    // Inside a guard nothing is tried and the answer is true, since the guard's end commits; with
    // nothing pending, Commit returns true as well.
    return transactionDepth > 0 || Commit();
}

// Merges by the same rule as Read: with a=1 and b=2 stored, b deleted and c=3 pending, the result
// is a and c. The map yields the entries in key order, wherever they came from.
std::vector<StoredSettings::Entry> StoredSettings::Entries() {
    std::map<std::string, Value> merged;
    if (!pendingDeleteAll && statements.all != nullptr) {
        while (sqlite3_step(statements.all) == SQLITE_ROW) {
            Value value;
            value.isInt = sqlite3_column_int(statements.all, 1) == kKindInt;
            value.intValue = sqlite3_column_int64(statements.all, 2);
            value.textValue = TextColumn(statements.all, 3);
            merged[TextColumn(statements.all, 0)] = std::move(value);
        }
        Clear(statements.all);
    }
    for (const auto& [key, value] : pending) {
        if (value) {
            merged[key] = *value;
        } else {
            merged.erase(key);
        }
    }
    std::vector<Entry> entries;
    for (auto& [key, value] : merged) {
        entries.push_back({key, value.isInt, value.intValue, std::move(value.textValue)});
    }
    return entries;
}
