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

struct sqlite3;
namespace httplib {
class Server;
}

class RealtimeDatabase {
public:
    static std::unique_ptr<RealtimeDatabase> Open(const std::filesystem::path& file, std::string secret);
    ~RealtimeDatabase();
    RealtimeDatabase(const RealtimeDatabase&) = delete;
    RealtimeDatabase& operator=(const RealtimeDatabase&) = delete;

    void Mount(httplib::Server& server);
    bool Put(const std::string& path, const std::string& document);
    std::optional<std::string> Get(const std::string& path);

private:
    RealtimeDatabase(sqlite3* db, std::string secret) : db_(db), secret_(std::move(secret)) {}
    sqlite3* db_;
    std::string secret_;
    std::mutex mutex_;
};
