#pragma once
// The realtime database under /rtdb/: JSON documents by path, PUT and GET
// "{path}.json". Writes and reads need the database secret (?auth=...), which
// only the game-backend holds: an open write keyed by gamertag would let
// anyone overwrite another player's record.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sqlite/SqliteFile.h"

namespace httplib {
class Server;
}

class RealtimeDatabase {
public:
    static std::unique_ptr<RealtimeDatabase> Open(const std::filesystem::path& file, std::string secret);

    void Mount(httplib::Server& server);
    bool Put(const std::string& path, const std::string& document);
    std::optional<std::string> Get(const std::string& path);

private:
    friend class SqliteFile;
    RealtimeDatabase(SqliteFile file, std::string secret)
        : file_(std::move(file)), db_(file_.db()), secret_(std::move(secret)) {}
    SqliteFile file_;
    sqlite3* db_;
    std::string secret_;
    std::mutex mutex_;
};
