#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The persistent key-value store: 32-bit integers and strings by key, in one SQLite file. Every
// write is committed, durably, before the call returns. An absent integer reads 0 and an absent
// string reads empty; a key holds one kind at a time, and writing the other kind replaces it.
class StoredSettings {
public:
    struct Entry {
        std::string key;
        bool isInt;
        int32_t intValue;
        std::string textValue;
    };

    // Opens <directory>/settings.db. A file that cannot be opened or is damaged is moved aside
    // (settings.db.broken-<time>) with an error line, and a fresh store is used instead.
    static std::unique_ptr<StoredSettings> Open(const std::string& directory);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<StoredSettings> OpenInMemory();

    // The store the game uses; an in-memory one until the application sets its own.
    static StoredSettings& Current();
    static void SetCurrent(StoredSettings* settings);

    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    int32_t GetInt(std::string_view key, int32_t fallback = 0);
    std::string GetString(std::string_view key, std::string_view fallback = {});
    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every key in key order.
    std::vector<Entry> Entries();

    const std::string& FilePath() const { return filePath; }

private:
    explicit StoredSettings(sqlite3* database, std::string filePath);
    static sqlite3* OpenDatabase(const std::string& path, std::string& error);
    sqlite3_stmt* Prepare(const char* sql);
    bool Execute(sqlite3_stmt* statement, std::string_view what);

    sqlite3* database;
    std::string filePath;
    sqlite3_stmt* selectStatement = nullptr;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
};
