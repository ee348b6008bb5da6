#pragma once
// Checks an identity token as a relying party must: RS256 signature by a key
// of the provider's JWKS (chosen by "kid"), the issuer, our client id in the
// audience, expiry and not-before (with a small allowance for clock skew), and
// a verified e-mail. Only a token that passes every check yields claims.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct IdTokenClaims {
    std::string subject;
    std::string email;
    std::string nonce;
};

struct IdTokenCheck {
    bool ok = false;
    std::string error; // why it was refused; never the token itself
    IdTokenClaims claims;
};

class IdTokenVerifier {
public:
    static constexpr std::int64_t kClockSkewSeconds = 30;

    IdTokenVerifier(nlohmann::json jwks, std::string issuer, std::string audience)
        : jwks_(std::move(jwks)), issuer_(std::move(issuer)), audience_(std::move(audience)) {}

    IdTokenCheck Verify(std::string_view token, std::int64_t nowSeconds) const;

private:
    bool SignatureMatches(const nlohmann::json& header, std::string_view signedPart, std::string_view signature) const;
    std::string ClaimsError(const nlohmann::json& payload, std::int64_t nowSeconds) const;

    nlohmann::json jwks_;
    std::string issuer_;
    std::string audience_;
};
