/*
 * Chooses the storage engine from the form of the database text, and holds the engine-independent
 * rules for when a friend's code earns nothing.
 */
#include "ServerStore.h"

#include <algorithm>
#include <cctype>

#include "storage/PostgresStore.h"
#include "storage/SqliteStore.h"

bool ServerStore::IsPostgresAddress(std::string_view database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ServerStore> ServerStore::Open(const std::string& database, const std::filesystem::path& dataFolder) {
    if (IsPostgresAddress(database)) return PostgresStore::Open(database);
    const std::filesystem::path file =
        database.empty() ? dataFolder / "brindlewick-server.sqlite" : std::filesystem::path(database);
    return SqliteStore::Open(file);
}

namespace {

bool SameEmail(const std::string& a, const std::string& b) {
    // The four-iterator form also compares lengths, so a prefix doesn't match. The characters go
    // in as unsigned because tolower is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

// None means the reward is due. The first matching reason wins, and the referrer must be tested
// for presence before the later checks read it. CreateAccount passes a reward of 0, so even a
// valid code ends at NoReward there.
std::optional<ReferralOutcome> ServerStore::RefusedReferral(const Registration& registration,
                                                            const std::optional<Account>& referrer,
                                                            const Account& invitee) {
    if (registration.referredBy.empty()) return ReferralOutcome::NoCode;
    if (!referrer) return ReferralOutcome::UnknownCode;
    if (referrer->id == invitee.id || SameEmail(referrer->email, invitee.email)) return ReferralOutcome::SelfReferral;
    if (referrer->blocked) return ReferralOutcome::ReferrerBlocked;
    if (registration.reward <= 0) return ReferralOutcome::NoReward;
    return std::nullopt;
}
