/*
 * Keeps issued grants in a map under their random codes, guarded by one mutex, until Redeem takes
 * them or a later Issue finds them expired. Callers supply the time, so both methods must be given
 * the same clock.
 */
#include "id/AuthorizationCodes.h"

#include "ServerCrypto.h"

std::string AuthorizationCodes::Issue(AuthorizationGrant grant, std::int64_t nowSeconds) {
    std::string code = ServerCrypto::Base64Url(ServerCrypto::RandomBytes(32));
    if (code.empty()) return {};
    // A code issued at 1000 expires at 1060: it is good at 1059 and refused at 1060.
    grant.expiresAt = nowSeconds + kLifetimeSeconds;
    std::lock_guard lock(mutex_);
    for (auto it = grants_.begin(); it != grants_.end();) // forget the stale ones as we go
        it = it->second.expiresAt <= nowSeconds ? grants_.erase(it) : std::next(it);
    grants_[code] = std::move(grant);
    return code;
}

std::optional<AuthorizationGrant> AuthorizationCodes::Redeem(const std::string& code, std::int64_t nowSeconds) {
    std::lock_guard lock(mutex_);
    auto found = grants_.find(code);
    if (found == grants_.end()) return std::nullopt;
    AuthorizationGrant grant = std::move(found->second);
    // Erased under the same lock as the lookup, so of two simultaneous exchanges only one gets the
    // grant.
    grants_.erase(found);
    if (grant.expiresAt <= nowSeconds) return std::nullopt;
    return grant;
}
