#pragma once
// The local services as one HTTP server: the backend calls, the clocks and the
// probe page, over one data folder.
#include <filesystem>
#include <memory>
#include <string>

#include "ads/AdsSettings.h"
#include "exchange/ExchangeSettings.h"
#include "gamebackend/GameBackendRules.h"

class ServerStore;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 48620;
    std::filesystem::path dataFolder;
    std::string signingKey;
    // The game's public sign-in client at the identity module.
    std::string clientId = "brindlewick-desktop";
    int64_t clockOffsetSeconds = 0;        // --clock-offset
    AdsSettings ads;                       // --ad-fill, --ad-fail, --ad-latency, --ad-min-watch
    std::string database;                  // empty: the SQLite file in dataFolder; or "postgresql://..."
    std::filesystem::path contentFolder;   // the level files the credit rules read
    std::filesystem::path tokenSecretFile; // empty: the data folder's own secret
    bool https = true;                     // HTTPS with the local certificate authority (made in dataFolder/tls);
                                           // false: plain http (--plain-http), for tests that need it
    GameBackendRules gameBackend;
    int tlsPort = 0;          // 0: no second https listener for the sat services
    std::string storeBaseUrl; // --store-base-url: where purchase tokens are verified; empty: this server's /store/
    std::int64_t referralReward = 500; // --referral-reward: coins a friend's registration pays
    ExchangeSettings exchange;         // --exchange-delay, --exchange-outcome, --exchange-url, --currencies
    int verifyThreads = 0;             // --verify-threads: the threads replays are checked on (0: one per core)
};

class LocalServer {
public:
    // Opens the data folder and serves until stopped; prints
    // "listening on HOST:PORT" once the port takes connections. Returns the
    // process exit status.
    static int Run(const ServerOptions& options);
    // Marks an account blocked (or lifts it); returns the exit status.
    static int SetBlocked(const ServerOptions& options, const std::string& email, bool blocked);

    // Stores a message in the player's inbox and pushes it to the player's device.
    static int Notify(const ServerOptions& options, const std::string& email, const std::string& subject,
                      const std::string& message);

    // The operator's support grant, a ledger line with its reason; and the
    // account's ledger lines with their total (server/exchange/LedgerCommands).
    static int Credit(const ServerOptions& options, const std::string& email, const std::string& amount,
                      const std::string& reason);
    static int Ledger(const ServerOptions& options, const std::string& email);

    static std::unique_ptr<ServerStore> OpenStore(const ServerOptions& options);
};
