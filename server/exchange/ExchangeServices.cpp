/*
 * Open builds the withdrawal side in the order its parts need each other: the currency list, the
 * exchange with its key, the dispatcher that calls with this key, then the routes that wake the
 * dispatcher. A failure in the first two steps returns null before the dispatcher's thread exists.
 * Mount puts the exchange and the player routes on the same server.
 */
#include "exchange/ExchangeServices.h"

#include <iostream>

#include "LocalServer.h"

ExchangeServices::ExchangeServices(std::unique_ptr<ExchangeModule> exchange,
                                   std::unique_ptr<PayoutDispatcher> dispatcher, std::unique_ptr<PayoutRoutes> routes)
    : exchange_(std::move(exchange)), dispatcher_(std::move(dispatcher)), routes_(std::move(routes)) {}

std::unique_ptr<ExchangeServices> ExchangeServices::Open(const ServerOptions& options, ServerStore& store,
                                                         const TokenSigner& signer, Now now) {
    std::string problem;
    auto currencies = CurrencyList::Load(options.exchange.currenciesFile, problem);
    if (!currencies) {
        std::cerr << problem << "\n";
        return nullptr;
    }
    auto exchange = ExchangeModule::Open(options.dataFolder, options.exchange, now);
    if (!exchange) return nullptr;
    const std::string scheme = options.https ? "https://" : "http://";
    ExchangeAddress address{options.exchange.baseUrl, exchange->apiKey(),
                            options.https ? (options.dataFolder / "tls" / "ca.pem").string() : std::string()};
    if (address.baseUrl.empty()) address.baseUrl = scheme + "127.0.0.1:" + std::to_string(options.port) + "/exchange/";
    auto dispatcher = std::make_unique<PayoutDispatcher>(store, ExchangeClient(address));
    // The routes keep a plain reference to the dispatcher. Moving the unique_ptr into the result
    // leaves the dispatcher at its heap address, so the reference stays valid.
    auto routes = std::make_unique<PayoutRoutes>(store, signer, ScoreVerifier(options.signingKey),
                                                 std::move(*currencies), *dispatcher, now);
    return std::unique_ptr<ExchangeServices>(
        new ExchangeServices(std::move(exchange), std::move(dispatcher), std::move(routes)));
}

void ExchangeServices::Mount(httplib::Server& server) {
    exchange_->Mount(server);
    routes_->Mount(server);
}
