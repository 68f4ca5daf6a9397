#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The persistent key-value store: 32-bit integers and strings by key, in one SQLite file. Every
// write is committed, durably, before the call returns, unless a Transaction is open: then the
// writes it groups are committed together when it closes. An absent integer reads 0 and an absent
// string reads empty; a key holds one kind at a time, and writing the other kind replaces it.
//
// When a commit fails because the disk is full or read-only or the file is held by another
// program, the changes stay in memory (reads see them), the last committed state stays on disk,
// and the same changes are tried again, as one commit, with the next write or RetryPendingWrites.
class StoredSettings {
public:
    struct Entry {
        std::string key;
        bool isInt;
        int64_t intValue;  // as stored, which may lie outside what GetInt accepts
        std::string textValue;
    };

    // Groups every write made while it lives into one commit; nested ones join the outermost.
    class Transaction {
    public:
        explicit Transaction(StoredSettings& settings);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        StoredSettings& settings;
    };

    // Opens <directory>/settings.db. Only a file that is not a database, fails its integrity
    // check or holds a table the game does not know is moved aside (settings.db.broken-<time>)
    // for a fresh store. A file that is locked by another program or cannot be written is left
    // as it is: its contents are read if they can be, and the run goes on without saving.
    static std::unique_ptr<StoredSettings> Open(const std::string& directory);
    // A store that lives in memory only (tests, tools).
    static std::unique_ptr<StoredSettings> OpenInMemory();

    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // A stored number outside 32 bits, or an integer key whose value is not an integer, is an
    // error line and reads as the fallback.
    int32_t GetInt(std::string_view key, int32_t fallback = 0);
    // For balances, prices and counts: a negative stored value is refused like a damaged one.
    int32_t GetCount(std::string_view key, int32_t fallback = 0);
    std::string GetString(std::string_view key, std::string_view fallback = {});
    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every key in key order, including changes not yet on disk.
    std::vector<Entry> Entries();

    // True while changes are kept in memory only; the reason is a short sentence.
    bool SavingPaused() const { return !savingProblem.empty(); }
    const std::string& SavingProblem() const { return savingProblem; }
    // Tries once more, without waiting for a lock, to commit the changes kept in memory.
    bool RetryPendingWrites();
    // Commits made since the store was opened.
    int CommitCount() const { return commits; }

    const std::string& FilePath() const { return filePath; }

private:
    struct Value {
        bool isInt = true;
        int64_t intValue = 0;
        std::string textValue;
    };
    struct Statements {
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* removeAll = nullptr;
        sqlite3_stmt* all = nullptr;
    };

    StoredSettings(sqlite3* database, Statements statements, std::string filePath);
    static bool PrepareStatements(sqlite3* database, Statements& statements);
    static void FinalizeStatements(Statements& statements);
    static std::unique_ptr<StoredSettings> OpenWithoutSaving(const std::string& path,
                                                             const std::string& reason);

    std::optional<Value> Read(std::string_view key);
    void Write(std::string_view key, std::optional<Value> value);
    bool Commit();
    bool CommitPending();
    void ReportOnce(const std::string& key, const std::string& text);

    sqlite3* database;
    Statements statements;
    std::string filePath;
    std::map<std::string, std::optional<Value>, std::less<>> pending;  // empty: deleted
    bool pendingDeleteAll = false;
    int transactionDepth = 0;
    int commits = 0;
    int killAfterCommit = 0;  // a crash test's request; 0 when not asked
    std::string savingProblem;
    bool savingFailed = false;  // a commit to the file failed and has not succeeded since
    std::map<std::string, std::string, std::less<>> reported;
};
