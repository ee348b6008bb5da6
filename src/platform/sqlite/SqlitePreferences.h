#pragma once
// Player preferences in prefs.sqlite3 of the data folder, one row per key in
// prefs(key TEXT PRIMARY KEY, type TEXT, value), so a player or a support
// engineer can read them with the sqlite3 tool. type is "int", "float" or
// "string"; value holds the native SQLite value.
//
// Every Set is its own committed transaction in WAL mode: once it returns
// true the value is in the file (the operating system holds it even if the
// process is killed the next instant). Save() checkpoints and syncs, which is
// what it takes to survive a power cut too.
#include <filesystem>
#include <memory>

#include "engine/Result.h"
#include "platform/Preferences.h"

namespace platform {

class SqliteDatabase;
class SqliteStatement;

class SqlitePreferences final : public Preferences {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens or creates folder/prefs.sqlite3. Fails, naming the file, when it
    // cannot be opened, is not a database, is damaged or holds another table
    // shape; the caller decides what the player sees.
    static engine::Result<std::unique_ptr<SqlitePreferences>> Open(const std::filesystem::path& folder);

    ~SqlitePreferences() override;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

private:
    explicit SqlitePreferences(std::unique_ptr<SqliteDatabase> db);
    bool PrepareStatements();

    // Positions select_ on the key's row; false if there is none (or on error).
    bool Find(std::string_view key, const char* type) const;
    template <typename Bind>
    bool Write(std::string_view key, const char* type, Bind bindValue);
    bool Run(SqliteStatement& statement, std::string_view key);

    std::unique_ptr<SqliteDatabase> db_;
    bool wal_ = false;
    std::unique_ptr<SqliteStatement> select_;
    std::unique_ptr<SqliteStatement> upsert_;
    std::unique_ptr<SqliteStatement> delete_;
    std::unique_ptr<SqliteStatement> deleteAll_;
};

} // namespace platform
