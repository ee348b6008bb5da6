/*
 * Bounds the configured reward and passes it to the store with the new account as one
 * registration.
 */
#include "referrals/ReferralProgram.h"

#include <algorithm>

RegisterOutcome ReferralProgram::Register(std::string_view email, std::string_view passwordHash, std::string_view code,
                                          std::int64_t nowMs) {
    // A configured -5 pays 0, and 5'000'000 pays 1'000'000.
    const std::int64_t reward = std::clamp<std::int64_t>(reward_, 0, kMostReward);
    return store_.Register({std::string(email), std::string(passwordHash), std::string(code), reward, kType, nowMs});
}
