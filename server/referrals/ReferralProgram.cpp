#include "referrals/ReferralProgram.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameEmail(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

ReferralOutcome ReferralProgram::Reward(const std::string& code, const Account& invitee, std::int64_t nowMs) {
    if (code.empty()) return ReferralOutcome::NoCode;
    auto referrer = store_.FindByReferralCode(code);
    if (!referrer) return ReferralOutcome::UnknownCode;
    if (referrer->id == invitee.id || SameEmail(referrer->email, invitee.email)) return ReferralOutcome::SelfReferral;
    if (referrer->blocked) return ReferralOutcome::ReferrerBlocked;
    if (reward_ <= 0) return ReferralOutcome::NoReward;
    const LedgerEntry entry{
        referrer->id, std::min(reward_, kMostReward), kType, SignatureFor(invitee.id), {}, nowMs, {}};
    switch (store_.Credit(entry)) {
        case CreditResult::Credited: return ReferralOutcome::Paid;
        case CreditResult::Repeat:
        case CreditResult::SignatureTaken: return ReferralOutcome::AlreadyPaid;
        default: return ReferralOutcome::Failed;
    }
}
