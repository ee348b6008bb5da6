#pragma once
// The game-backend emulator, the payment provider and the realtime database
// in this test's process, on a free loopback port, over a fresh data folder,
// with a clock the test moves. Helpers speak the wire form and walk the
// provider's authorisation page as a browser would.
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "gamebackend/GameBackendRules.h"
#include "gamebackend/SatoshiServices.h"
#include "platform/TempFolder.h"

class SatoshiServer {
public:
    using json = nlohmann::json;
    static constexpr std::int64_t kStart = 1767225600; // 2026-01-01 00:00:00 UTC

    explicit SatoshiServer(GameBackendRules rules = {});
    ~SatoshiServer();

    bool running() const { return services_ != nullptr; }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    SatoshiServices& services() { return *services_; }
    void AdvanceDays(int days) { now_ += std::int64_t{86400} * days; }
    void AdvanceSeconds(std::int64_t seconds) { now_ += seconds; }

    // POST /gamebackend/Client/{call}; the whole envelope.
    json Call(const std::string& call, const json& body, const std::string& ticket = {}) const;
    // Logs in by custom id (creating the account) and answers the session ticket.
    std::string Login(const std::string& customId) const;
    // The function's result (ResponseData) of one cloud function.
    json Cloud(const std::string& ticket, const std::string& name, const json& parameter = nullptr) const;

    struct Pkce {
        std::string verifier;
        std::string challenge;
    };
    static Pkce MakePkce(char fill = 'a');
    static std::string LoopbackRedirect() { return "http://127.0.0.1:5555/zbd-callback"; }
    // Submits the authorisation form for this gamertag; the code of the redirect, or empty.
    std::string AuthoriseCode(const Pkce& pkce, const std::string& gamertag, const std::string& state = "st8") const;
    // The whole link: page, code, "getUserData".
    json Link(const std::string& ticket, const std::string& gamertag) const;

private:
    TempFolder folder_;
    GameBackendRules rules_;
    std::atomic<std::int64_t> now_{kStart};
    httplib::Server server_;
    std::unique_ptr<SatoshiServices> services_;
    std::thread thread_;
    int port_ = 0;
};
