#pragma once
// Carries the recorded payouts to the exchange, off the request threads: a
// payout without an exchange id is handed over (again after an unreachable
// exchange: the same reference is the same payout there), a handed-over one is
// asked after until it settles, and its end is written back, a failed one
// credited back once (ServerStore::SettlePayout). Runs every second and at
// once when woken.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "exchange/ExchangeClient.h"

class ServerStore;
struct Payout;

class PayoutDispatcher {
public:
    PayoutDispatcher(ServerStore& store, ExchangeClient exchange);
    ~PayoutDispatcher();
    PayoutDispatcher(const PayoutDispatcher&) = delete;
    PayoutDispatcher& operator=(const PayoutDispatcher&) = delete;

    void Wake();
    // One pass over the pending payouts.
    void Pass();

    // What the exchange is paid in the currency: coins x 0.0000002 / rate, 11 decimals.
    static std::string CryptoAmount(const Payout& payout);

private:
    void Run();
    void Follow(const Payout& payout);

    ServerStore& store_;
    ExchangeClient exchange_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
