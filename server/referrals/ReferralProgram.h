#pragma once
// What a referral earns: a new account registered with a friend's code pays
// the friend the reward once. The store writes the account and the reward in
// one transaction and checks the friend inside it; the reward line's
// signature names the invitee ("referral:" and the invitee's id), and
// signatures are unique in the ledger, so one invitee pays once. A code of
// one's own earns nothing, nor does a blocked friend.
#include <cstdint>
#include <string>
#include <string_view>

#include "ServerStore.h"

class ReferralProgram {
public:
    static constexpr const char* kType = "REFERRAL";
    static constexpr std::int64_t kMostReward = 1'000'000;

    ReferralProgram(ServerStore& store, std::int64_t reward) : store_(store), reward_(reward) {}

    // Registers the account and pays the owner of code for it, together.
    RegisterOutcome Register(std::string_view email, std::string_view passwordHash, std::string_view code,
                             std::int64_t nowMs);

    static std::string SignatureFor(std::int64_t inviteeId) { return ServerStore::ReferralSignature(inviteeId); }

private:
    ServerStore& store_;
    std::int64_t reward_;
};
