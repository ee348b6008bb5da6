#pragma once
// What a referral earns: a new account registered with a friend's code pays
// the friend the reward once. The reward line's signature names the invitee
// ("referral:" and the invitee's id), and signatures are unique in the
// ledger, so paying the same invitee again credits nothing. A code of one's
// own earns nothing, nor does a blocked friend.
#include <chrono>
#include <cstdint>
#include <string>

#include "ServerStore.h"

enum class ReferralOutcome { Paid, AlreadyPaid, NoCode, UnknownCode, SelfReferral, ReferrerBlocked, NoReward, Failed };

class ReferralProgram {
public:
    static constexpr const char* kType = "REFERRAL";
    static constexpr std::int64_t kMostReward = 1'000'000;

    ReferralProgram(ServerStore& store, std::int64_t reward) : store_(store), reward_(reward) {}

    // Pays the owner of code for the invitee, the first time only.
    ReferralOutcome Reward(const std::string& code, const Account& invitee, std::int64_t nowMs);

    static std::string SignatureFor(std::int64_t inviteeId) { return "referral:" + std::to_string(inviteeId); }

private:
    ServerStore& store_;
    std::int64_t reward_;
};
