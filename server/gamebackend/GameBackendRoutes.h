/*
 * Declares the HTTP side of the emulator. Mount registers the calls on a server; Login opens a
 * session, and the other handlers share one signature so that Signed can wrap each in the same
 * checks. The object borrows the store, rules and functions and owns only the rate counters.
 */
#pragma once
// The game-backend emulator's wire form under /gamebackend/: every call is
// POST /gamebackend/{Api}/{Call} with a JSON body; query parameters (the
// published client libraries add "?sdk=...") and extra headers are ignored.
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gamebackend/CloudFunctions.h"
#include "gamebackend/GameBackendRules.h"
#include "gamebackend/GameBackendStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// Must outlive the server it is mounted on, and the three objects passed in must outlive it.
class GameBackendRoutes {
public:
    using json = nlohmann::json;

    GameBackendRoutes(GameBackendStore& store, const GameBackendRules& rules, CloudFunctions& functions)
        : store_(store), rules_(rules), functions_(functions) {}

    void Mount(httplib::Server& server);

private:
    using Handler = void (GameBackendRoutes::*)(const std::string& player, const json& body, httplib::Response& res);
    // The handler runs only after ticket, rate and body have passed, so its player argument comes
    // from the ticket and never from the body.
    void Signed(httplib::Server& server, const char* call, Handler handler);
    std::optional<std::string> Authenticate(const httplib::Request& req, httplib::Response& res);
    bool WithinRate(const std::string& player);

    void Login(const httplib::Request& req, httplib::Response& res);
    json LoginPayload(const std::string& player, const json& body);
    void AccountInfo(const std::string& player, const json& body, httplib::Response& res);
    void PlayerProfile(const std::string& player, const json& body, httplib::Response& res);
    void DisplayName(const std::string& player, const json& body, httplib::Response& res);
    void Inventory(const std::string& player, const json& body, httplib::Response& res);
    void CloudScript(const std::string& player, const json& body, httplib::Response& res);
    void Statistics(const std::string& player, const json& body, httplib::Response& res);
    void Leaderboard(const std::string& player, const json& body, httplib::Response& res);
    void AroundPlayer(const std::string& player, const json& body, httplib::Response& res);

    GameBackendStore& store_;
    const GameBackendRules& rules_;
    CloudFunctions& functions_;
    // Guards calls_, since the server may run handlers on several threads at once.
    std::mutex rateMutex_;
    // Holds one entry per player; a new minute overwrites the pair instead of adding another.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> calls_; // player → (minute, count)
};
