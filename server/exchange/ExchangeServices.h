#pragma once
// The withdrawal side of the local services on one listener: the stand-in
// exchange (/exchange/), the backend's withdrawal and history calls, and the
// dispatcher that carries recorded payouts to the exchange.
#include <chrono>
#include <functional>
#include <memory>

#include "exchange/ExchangeModule.h"
#include "exchange/PayoutDispatcher.h"
#include "exchange/PayoutRoutes.h"

struct ServerOptions;
class ServerStore;
class TokenSigner;

class ExchangeServices {
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    // Nothing (and the reason on stderr) when the currency list or the exchange's files cannot be read.
    static std::unique_ptr<ExchangeServices> Open(const ServerOptions& options, ServerStore& store,
                                                  const TokenSigner& signer, Now now);
    void Mount(httplib::Server& server);

private:
    ExchangeServices(std::unique_ptr<ExchangeModule> exchange, std::unique_ptr<PayoutDispatcher> dispatcher,
                     std::unique_ptr<PayoutRoutes> routes);

    std::unique_ptr<ExchangeModule> exchange_;
    std::unique_ptr<PayoutDispatcher> dispatcher_;
    std::unique_ptr<PayoutRoutes> routes_;
};
