/*
 * Binds the command line options straight to the fields, so an option left out keeps its default,
 * while a delay outside 0 to 86400 or another outcome word fails the parse.
 */
#include "exchange/ExchangeSettings.h"

#include <CLI/CLI.hpp>

void ExchangeSettings::AddOptions(CLI::App& app) {
    app.add_option("--exchange-delay", settleSeconds, "seconds a payout stays pending at the exchange (default 5)")
        ->check(CLI::Range(0, 86400));
    app.add_option("--exchange-outcome", outcome, "how the exchange settles payouts: completed or failed")
        ->check(CLI::IsMember({"completed", "failed"}));
    app.add_option("--exchange-url", baseUrl, "the exchange the backend pays out through, ending in / (default: ours)");
    app.add_option("--currencies", currenciesFile, "the currency list with its rates in US dollars (JSON)");
}
