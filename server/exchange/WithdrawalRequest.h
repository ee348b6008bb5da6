#pragma once
// The game's signed withdrawal (POST user/withdraw): its fields, the text the
// game signs, and whether the signature and the time hold. The amount the
// game names is not what is paid: the server pays out its own ledger total.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ScoreVerifier.h"

struct WithdrawalRequest {
    std::string address;
    std::int64_t amountInQEV = 0;
    std::string symbol;
    std::string market;
    std::string signature;
    std::int64_t timestamp = 0; // milliseconds since 1970-01-01 UTC
    std::int64_t gameId = 0;
    std::string message;

    // A withdrawal is signed for now: at most ten minutes old, five ahead.
    static constexpr std::int64_t kOldestMs = 10LL * 60 * 1000;
    static constexpr std::int64_t kAheadMs = 5LL * 60 * 1000;

    // None when a member is missing or of another type.
    static std::optional<WithdrawalRequest> Parse(const nlohmann::json& body);
    // "address=A&amountInQEV=N&symbol=S&market=M&timestamp=T&gameId=5&"
    std::string CanonicalText() const;
    ReportCheck Check(const ScoreVerifier& verifier, std::int64_t nowMs) const;
};
