#pragma once
// The stand-in for the crypto exchanges (/exchange/), server to server: the
// backend hands it a payout to an exchange account or address and gets a
// transaction id; the payout stays pending for the set delay and then
// completes (or fails, by setting), so the game's lists show real status
// changes. Every call carries the backend's key ("X-Exchange-Key"), made on
// first start in the data folder (owner only).
//   POST /exchange/payouts        {reference, market, address, symbol, amount} -> {id, status}
//   GET  /exchange/payouts/ID     -> {id, reference, market, address, symbol, amount, status}
// The same reference twice is one payout.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "exchange/ExchangeSettings.h"
#include "sqlite/SqliteFile.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class ExchangeModule {
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    static std::unique_ptr<ExchangeModule> Open(const std::filesystem::path& dataFolder, ExchangeSettings settings,
                                                Now now);
    ExchangeModule(const ExchangeModule&) = delete;
    ExchangeModule& operator=(const ExchangeModule&) = delete;

    void Mount(httplib::Server& server);
    const std::string& apiKey() const { return key_; }

    static constexpr const char* kMarkets[] = {"COINBASE", "BINANCE"};
    static bool KnownMarket(const std::string& market);
    // Not empty, at most longest bytes, no spaces or control characters (an account, address, symbol, amount).
    static bool Printable(const std::string& text, std::size_t longest);

private:
    friend class SqliteFile;
    ExchangeModule(SqliteFile file, std::string key, ExchangeSettings settings, Now now);
    bool Authorised(const httplib::Request& req, httplib::Response& res) const;
    void Accept(const httplib::Request& req, httplib::Response& res);
    void Show(const httplib::Request& req, httplib::Response& res);
    std::int64_t NowMs() const;

    SqliteFile file_;
    sqlite3* db_;
    std::string key_;
    ExchangeSettings settings_;
    Now now_;
    std::mutex mutex_;
};
