#pragma once
// The codes the authorisation page hands out: random, single-use, 60 s. A
// code is gone after its first exchange attempt, whether that attempt passed
// or not, so a code seen by anyone else is worth nothing.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

struct AuthorizationGrant {
    std::string clientId;
    std::string redirectUri;
    std::string codeChallenge; // S256
    std::string email;
    std::string nonce;
    std::int64_t expiresAt = 0;
};

class AuthorizationCodes {
public:
    static constexpr std::int64_t kLifetimeSeconds = 60;

    // Empty when no random code could be made.
    std::string Issue(AuthorizationGrant grant, std::int64_t nowSeconds);
    // The grant, once; nothing for an unknown, used or expired code.
    std::optional<AuthorizationGrant> Redeem(const std::string& code, std::int64_t nowSeconds);

private:
    std::mutex mutex_;
    std::map<std::string, AuthorizationGrant> grants_;
};
