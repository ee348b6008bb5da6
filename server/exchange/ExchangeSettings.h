#pragma once
// How the stand-in exchange behaves and where the backend finds it:
//   --exchange-delay SECONDS     a payout is pending this long, then settles (default 5)
//   --exchange-outcome WHAT      "completed" (default) or "failed": how payouts settle
//   --exchange-url URL           the backend's address of the exchange (default: this server's /exchange/)
//   --currencies FILE            the currency list with its rates (default: server/exchange/currencies.json)
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

struct ExchangeSettings {
    std::int64_t settleSeconds = 5;
    std::string outcome = "completed";
    std::string baseUrl; // empty: http(s)://127.0.0.1:PORT/exchange/ of this server
    std::string currenciesFile = BW_EXCHANGE_CURRENCIES;

    void AddOptions(CLI::App& app);
};
