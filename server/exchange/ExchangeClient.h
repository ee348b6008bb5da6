#pragma once
// The backend's side of the exchange, server to server: hands a payout over
// (keyed by the backend's own payout reference, so a retry is the same
// payout) and asks how it stands.
#include <optional>
#include <string>

struct Payout;

struct ExchangeAddress {
    std::string baseUrl; // ".../exchange/"
    std::string key;
    std::string caBundle; // the authority to trust when the services speak https; empty: plain http
};

enum class Handover { Accepted, Refused, Unreachable };

class ExchangeClient {
public:
    explicit ExchangeClient(ExchangeAddress address) : address_(std::move(address)) {}

    // The exchange's transaction id in exchangeId when it took the payout.
    Handover Hand(const Payout& payout, const std::string& amount, std::string& exchangeId) const;
    // "pending", "completed" or "failed"; none when the exchange could not tell.
    std::optional<std::string> Status(const std::string& exchangeId) const;

private:
    ExchangeAddress address_;
};
