/*
 * Hands out player ids and access tokens, and ties players to the subjects of verified identity
 * tokens. WithGoogle and Link both start in Subject, which has already written the refusal when it
 * returns empty, so they stop at once. Both maps are guarded by mutex_ and live in memory only;
 * nothing here removes an entry.
 */
#include "id/VendorAuth.h"

#include <httplib.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "ServerCrypto.h"

namespace {

void Refuse(httplib::Response& res, int status, const char* error) {
    res.status = status;
    res.set_content(nlohmann::json{{"error", error}}.dump(), "application/json");
}

// The false argument makes bad JSON come back as a discarded value instead of throwing. Bad JSON,
// a body that is no object, and a missing or non-string member all give an empty string.
std::string Member(const std::string& body, const char* name) {
    auto parsed = nlohmann::json::parse(body, nullptr, false);
    auto member = parsed.is_object() ? parsed.find(name) : parsed.end();
    return member != parsed.end() && member->is_string() ? member->get<std::string>() : std::string{};
}

} // namespace

void VendorAuth::Mount(httplib::Server& server) {
    server.Post("/id/vendor/anonymous", [this](const auto&, auto& res) { Anonymous(res); });
    server.Post("/id/vendor/google", [this](const auto& req, auto& res) { WithGoogle(req, res); });
    server.Post("/id/vendor/link", [this](const auto& req, auto& res) { Link(req, res); });
}

// The caller must hold mutex_, which is not recursive, so locking here as well would deadlock.
// Earlier tokens of the same player stay valid.
std::string VendorAuth::NewSession(const std::string& playerId) {
    const std::string token = ServerCrypto::Base64Url(ServerCrypto::RandomBytes(32));
    sessions_[token] = playerId;
    return token;
}

void VendorAuth::Anonymous(httplib::Response& res) {
    std::lock_guard lock(mutex_);
    const std::string player = "p-" + ServerCrypto::RandomHex(8);
    res.set_content(nlohmann::json{{"playerId", player}, {"accessToken", NewSession(player)}}.dump(),
                    "application/json");
}

std::string VendorAuth::Subject(const httplib::Request& req, httplib::Response& res) const {
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    IdTokenCheck check = verifier_.Verify(Member(req.body, "idToken"), now);
    if (!check.ok) Refuse(res, 401, "the identity token is not valid");
    return check.ok ? check.claims.subject : std::string{};
}

void VendorAuth::WithGoogle(const httplib::Request& req, httplib::Response& res) {
    // Verification runs before the lock is taken, so a slow signature check doesn't hold up other
    // requests.
    const std::string subject = Subject(req, res);
    if (subject.empty()) return;
    std::lock_guard lock(mutex_);
    // The new id is used only when the subject has no player yet; a returning subject gets its old
    // player and a fresh token.
    auto [entry, fresh] = linked_.try_emplace(subject, "p-" + ServerCrypto::RandomHex(8));
    res.set_content(nlohmann::json{{"playerId", entry->second}, {"accessToken", NewSession(entry->second)}}.dump(),
                    "application/json");
}

void VendorAuth::Link(const httplib::Request& req, httplib::Response& res) {
    const std::string subject = Subject(req, res);
    if (subject.empty()) return;
    std::lock_guard lock(mutex_);
    auto session = sessions_.find(Member(req.body, "accessToken"));
    if (session == sessions_.end()) return Refuse(res, 401, "not signed in");
    // Linking twice is harmless: a subject tied to p-1 gets p-1 again from a session of p-1. A
    // session of p-2 gets 409, and the first link stays.
    auto [entry, fresh] = linked_.try_emplace(subject, session->second);
    if (!fresh && entry->second != session->second) return Refuse(res, 409, "already linked");
    res.set_content(nlohmann::json{{"playerId", entry->second}}.dump(), "application/json");
}
