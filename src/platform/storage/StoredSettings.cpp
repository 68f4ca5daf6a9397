#include "platform/storage/StoredSettings.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "platform/base/Log.h"

namespace {

constexpr int kKindInt = 0;
constexpr int kKindText = 1;

StoredSettings*& CurrentSettings() {
    static StoredSettings* current = nullptr;
    return current;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

void MoveAside(const std::string& path) {
    const std::string target = path + ".broken-" + Timestamp();
    std::error_code error;
    std::filesystem::rename(path, target, error);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::rename(path + suffix, target + suffix, error);
    }
    Log::Error("StoredSettings: " + path + " could not be used; moved aside to " + target +
               " and starting with fresh settings");
}

}  // namespace

sqlite3* StoredSettings::OpenDatabase(const std::string& path, std::string& error) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        error = database != nullptr ? sqlite3_errmsg(database) : "out of memory";
        sqlite3_close(database);
        return nullptr;
    }
    sqlite3_busy_timeout(database, 2000);
    // WAL with full sync: a commit is on disk when the call returns, even if the process is
    // killed or the machine loses power right after.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings ("
        "  key TEXT PRIMARY KEY NOT NULL,"
        "  kind INTEGER NOT NULL,"
        "  int_value INTEGER,"
        "  text_value TEXT) WITHOUT ROWID;";
    char* message = nullptr;
    if (sqlite3_exec(database, setup, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message != nullptr ? message : "setup failed";
        sqlite3_free(message);
        sqlite3_close(database);
        return nullptr;
    }
    sqlite3_stmt* check = nullptr;
    bool healthy = false;
    if (sqlite3_prepare_v2(database, "PRAGMA quick_check;", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const unsigned char* verdict = sqlite3_column_text(check, 0);
        healthy = verdict != nullptr && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
    }
    sqlite3_finalize(check);
    if (!healthy) {
        error = "the database is damaged";
        sqlite3_close(database);
        return nullptr;
    }
    return database;
}

std::unique_ptr<StoredSettings> StoredSettings::Open(const std::string& directory) {
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    const std::string path = directory + "/settings.db";
    std::string error;
    sqlite3* database = OpenDatabase(path, error);
    if (database == nullptr) {
        Log::Error("StoredSettings: " + path + ": " + error);
        MoveAside(path);
        database = OpenDatabase(path, error);
    }
    if (database == nullptr) {
        Log::Error("StoredSettings: " + path + " cannot be created (" + error +
                   "); settings will not survive this run");
        return OpenInMemory();
    }
    return std::unique_ptr<StoredSettings>(new StoredSettings(database, path));
}

std::unique_ptr<StoredSettings> StoredSettings::OpenInMemory() {
    std::string error;
    sqlite3* database = OpenDatabase(":memory:", error);
    return std::unique_ptr<StoredSettings>(new StoredSettings(database, ":memory:"));
}

StoredSettings& StoredSettings::Current() {
    if (CurrentSettings() == nullptr) {
        static std::unique_ptr<StoredSettings> fallback = OpenInMemory();
        return *fallback;
    }
    return *CurrentSettings();
}

void StoredSettings::SetCurrent(StoredSettings* settings) {
    CurrentSettings() = settings;
}

StoredSettings::StoredSettings(sqlite3* db, std::string path)
    : database(db), filePath(std::move(path)) {
    selectStatement = Prepare("SELECT kind, int_value, text_value FROM settings WHERE key = ?1;");
    upsertStatement = Prepare(
        "INSERT INTO settings (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
        "text_value = excluded.text_value;");
    deleteStatement = Prepare("DELETE FROM settings WHERE key = ?1;");
}

StoredSettings::~StoredSettings() {
    if (CurrentSettings() == this) {
        CurrentSettings() = nullptr;
    }
    sqlite3_finalize(selectStatement);
    sqlite3_finalize(upsertStatement);
    sqlite3_finalize(deleteStatement);
    sqlite3_close(database);
}

sqlite3_stmt* StoredSettings::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        Log::Error(std::string("StoredSettings: cannot prepare a statement: ") +
                   sqlite3_errmsg(database));
    }
    return statement;
}

bool StoredSettings::Execute(sqlite3_stmt* statement, std::string_view what) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (result != SQLITE_DONE) {
        Log::Error("StoredSettings: " + std::string(what) + " failed: " + sqlite3_errmsg(database));
        return false;
    }
    return true;
}

namespace {
void BindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}
}  // namespace

int32_t StoredSettings::GetInt(std::string_view key, int32_t fallback) {
    BindKey(selectStatement, key);
    int32_t value = fallback;
    if (sqlite3_step(selectStatement) == SQLITE_ROW &&
        sqlite3_column_int(selectStatement, 0) == kKindInt) {
        value = static_cast<int32_t>(sqlite3_column_int64(selectStatement, 1));
    }
    sqlite3_reset(selectStatement);
    sqlite3_clear_bindings(selectStatement);
    return value;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view fallback) {
    BindKey(selectStatement, key);
    std::string value(fallback);
    if (sqlite3_step(selectStatement) == SQLITE_ROW &&
        sqlite3_column_int(selectStatement, 0) == kKindText) {
        const unsigned char* text = sqlite3_column_text(selectStatement, 2);
        const int bytes = sqlite3_column_bytes(selectStatement, 2);
        value = text != nullptr ? std::string(reinterpret_cast<const char*>(text), bytes)
                                : std::string();
    }
    sqlite3_reset(selectStatement);
    sqlite3_clear_bindings(selectStatement);
    return value;
}

void StoredSettings::SetInt(std::string_view key, int32_t value) {
    BindKey(upsertStatement, key);
    sqlite3_bind_int(upsertStatement, 2, kKindInt);
    sqlite3_bind_int64(upsertStatement, 3, value);
    sqlite3_bind_null(upsertStatement, 4);
    Execute(upsertStatement, "writing " + std::string(key));
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    BindKey(upsertStatement, key);
    sqlite3_bind_int(upsertStatement, 2, kKindText);
    sqlite3_bind_null(upsertStatement, 3);
    sqlite3_bind_text(upsertStatement, 4, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    Execute(upsertStatement, "writing " + std::string(key));
}

bool StoredSettings::HasKey(std::string_view key) {
    BindKey(selectStatement, key);
    const bool found = sqlite3_step(selectStatement) == SQLITE_ROW;
    sqlite3_reset(selectStatement);
    sqlite3_clear_bindings(selectStatement);
    return found;
}

void StoredSettings::DeleteKey(std::string_view key) {
    BindKey(deleteStatement, key);
    Execute(deleteStatement, "deleting " + std::string(key));
}

void StoredSettings::DeleteAll() {
    char* message = nullptr;
    if (sqlite3_exec(database, "DELETE FROM settings;", nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error(std::string("StoredSettings: deleting every key failed: ") +
                   (message != nullptr ? message : ""));
    }
    sqlite3_free(message);
}

std::vector<StoredSettings::Entry> StoredSettings::Entries() {
    std::vector<Entry> entries;
    sqlite3_stmt* statement =
        Prepare("SELECT key, kind, int_value, text_value FROM settings ORDER BY key;");
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        Entry entry;
        entry.key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        entry.isInt = sqlite3_column_int(statement, 1) == kKindInt;
        entry.intValue = static_cast<int32_t>(sqlite3_column_int64(statement, 2));
        const unsigned char* text = sqlite3_column_text(statement, 3);
        if (text != nullptr) {
            entry.textValue.assign(reinterpret_cast<const char*>(text),
                                   sqlite3_column_bytes(statement, 3));
        }
        entries.push_back(std::move(entry));
    }
    sqlite3_finalize(statement);
    return entries;
}
