#pragma once
// The one storage shape of the emulated outside systems (the game-backend
// emulator, the payment provider, the realtime database): a SQLite file of
// their own, opened with its schema when the store is made and closed with
// it. A store keeps a SqliteFile and opens through OpenStore.
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "sqlite/SqlStatement.h"

class SqliteFile {
public:
    // Opens (creating) the file and runs its schema; nothing, with the reason on stderr, when it cannot.
    static std::optional<SqliteFile> Open(const std::filesystem::path& file, const char* schema);
    // A store of type Store made on its file: Store(SqliteFile, args...); null when the file cannot be opened.
    template <class Store, class... Args>
    static std::unique_ptr<Store> OpenStore(const std::filesystem::path& file, const char* schema, Args&&... args) {
        auto opened = Open(file, schema);
        if (!opened) return nullptr;
        return std::unique_ptr<Store>(new Store(std::move(*opened), std::forward<Args>(args)...));
    }

    SqliteFile(SqliteFile&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    SqliteFile& operator=(SqliteFile&& other) noexcept;
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile();

    sqlite3* db() const { return db_; }

private:
    explicit SqliteFile(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};
