/*
 * Keeps JSON documents in one SQLite table, keyed by the path in the URL, and serves them over
 * HTTP. The handlers check the secret, then go through Put and Get, which share one connection and
 * take mutex_ around each statement. Paths are plain keys without a tree behind them: reading a
 * does not return what was stored under a/b.
 */
#include "rtdb/RealtimeDatabase.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "ServerCrypto.h"
#include "sqlite/SqlStatement.h"

namespace {

constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS documents (path TEXT PRIMARY KEY, body TEXT NOT NULL);
)sql";

void Answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "application/json");
}

} // namespace

std::unique_ptr<RealtimeDatabase> RealtimeDatabase::Open(const std::filesystem::path& file, std::string secret) {
    return SqliteFile::OpenStore<RealtimeDatabase>(file, kSchema, std::move(secret));
}

bool RealtimeDatabase::Put(const std::string& path, const std::string& document) {
    // Declared before the statement, so the lock is released after the statement is destroyed.
    std::lock_guard lock(mutex_);
    SqlStatement upsert(db_,
                        "INSERT INTO documents (path, body) VALUES (?, ?) "
                        "ON CONFLICT(path) DO UPDATE SET body = excluded.body");
    upsert.Bind(1, path).Bind(2, document);
    return upsert.Done();
}

std::optional<std::string> RealtimeDatabase::Get(const std::string& path) {
    std::lock_guard lock(mutex_);
    SqlStatement select(db_, "SELECT body FROM documents WHERE path = ?");
    select.Bind(1, path);
    if (!select.Row()) return std::nullopt;
    return select.Text(0);
}

void RealtimeDatabase::Mount(httplib::Server& server) {
    auto authorised = [this](const httplib::Request& req) {
        // With an empty secret nobody gets in; without that test a request lacking auth, which
        // reads as empty, would match.
        return !secret_.empty() && ServerCrypto::SameText(req.get_param_value("auth"), secret_);
    };
    // The captured path may hold slashes: /rtdb/a/b.json is stored under a/b.
    server.Put(R"(/rtdb/(.+)\.json)", [this, authorised](const httplib::Request& req, httplib::Response& res) {
        if (!authorised(req)) return Answer(res, 401, R"({"error":"Permission denied"})");
        // Parsing without exceptions gives a discarded value for bad JSON. The parsed document is
        // written out again for storage, so spacing and key order may differ from the request.
        const auto document = nlohmann::json::parse(req.body, nullptr, false);
        if (document.is_discarded())
            return Answer(res, 400, R"({"error":"Invalid data; couldn't parse JSON object."})");
        if (!Put(req.matches[1], document.dump())) return Answer(res, 500, R"({"error":"write failed"})");
        Answer(res, 200, document.dump());
    });
    server.Get(R"(/rtdb/(.+)\.json)", [this, authorised](const httplib::Request& req, httplib::Response& res) {
        if (!authorised(req)) return Answer(res, 401, R"({"error":"Permission denied"})");
        // A path with nothing stored answers 200 with null, not 404.
        Answer(res, 200, Get(req.matches[1]).value_or("null"));
    });
}
