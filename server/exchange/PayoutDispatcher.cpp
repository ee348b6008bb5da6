/*
 * One background thread takes the store's pending payouts through two stages, handing over and
 * then asking for the status. The stage is read from the stored exchange id, not kept in memory,
 * so a new dispatcher picks up where the store stands.
 */
#include "exchange/PayoutDispatcher.h"

#include <chrono>
#include <cstdio>

#include "ServerStore.h"

// The thread starts running at once, so thread_ is declared last: the mutex, the condition and
// both flags exist before Run uses them.
PayoutDispatcher::PayoutDispatcher(ServerStore& store, ExchangeClient exchange)
    : store_(store), exchange_(std::move(exchange)), thread_([this] { Run(); }) {}

PayoutDispatcher::~PayoutDispatcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PayoutDispatcher::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

void PayoutDispatcher::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::seconds(1), [this] { return woken_ || stopping_; });
        if (stopping_) break;
        woken_ = false;
        // Unlocked during the pass, so Wake does not wait for exchange calls. A wake that comes
        // meanwhile stays set and starts the next pass without delay.
        lock.unlock();
        Pass();
        lock.lock();
    }
}

void PayoutDispatcher::Pass() {
    for (const Payout& payout : store_.PendingPayouts()) Follow(payout);
}

void PayoutDispatcher::Follow(const Payout& payout) {
    if (payout.exchangeId.empty()) {
        std::string exchangeId;
        switch (exchange_.Hand(payout, CryptoAmount(payout), exchangeId)) {
            case Handover::Accepted: store_.SetExchangeId(payout.id, exchangeId); return;
            case Handover::Refused: store_.SettlePayout(payout.id, "failed"); return;
            case Handover::Unreachable: return; // handed over again on the next pass
        }
    }
    // No answer leaves the payout pending for the next pass.
    const auto status = exchange_.Status(payout.exchangeId);
    if (status && *status != "pending") store_.SettlePayout(payout.id, *status);
}

// For 50000 coins at rate 2: 0.01 dollars / 2 gives "0.00500000000". A rate of zero or less gives
// zero instead of dividing.
std::string PayoutDispatcher::CryptoAmount(const Payout& payout) {
    char text[64];
    const double usd = static_cast<double>(payout.coins) * 0.0000002;
    std::snprintf(text, sizeof text, "%.11f", payout.rate > 0 ? usd / payout.rate : 0.0);
    return text;
}
