// The backend's check of identity tokens: only a token signed by the identity
// module's key, for our client, from our issuer and still valid is believed.
#include <gtest/gtest.h>

#include <chrono>

#include "ServerCrypto.h"
#include "id/IdentityProvider.h"

namespace {

// Tokens are issued by IdentityProvider and checked by an IdTokenVerifier built from the key set
// of OurKeys, with this issuer and client on both sides. The bad tokens are made by changing one
// input of the issuing or by rebuilding the text of a good token, so the expected error tells
// which check refused it. The last test leaves tokens aside and covers which redirect addresses
// the provider accepts.
constexpr const char* kIssuer = "http://127.0.0.1:1/id";
constexpr const char* kClient = "brindlewick-desktop";

// Whole seconds since the epoch, the unit in which token times are counted; a steady clock would
// have no such fixed start.
std::int64_t Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Made on first use and kept for the whole run: a new pair on each call would leave good tokens
// with a bad signature.
const IdentityKeys& OurKeys() {
    static const IdentityKeys keys = *IdentityKeys::Generate();
    return keys;
}

const IdentityKeys& StrangerKeys() {
    static const IdentityKeys keys = *IdentityKeys::Generate();
    return keys;
}

// The issue time is a parameter so that an expired token can be made without waiting.
std::string Token(const IdentityKeys& keys, const char* issuer, const char* client, std::int64_t issuedAt) {
    return IdentityProvider(keys, issuer, client).IssueIdToken("ada@brindlewick.test", "n0nce", issuedAt);
}

// The payload of a good token replaced, its signature kept.
std::string Tampered() {
    std::string token = Token(OurKeys(), kIssuer, kClient, Now());
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    // A token is header.payload.signature. In "aa.bb.cc" the dots are at 2 and 5, so this takes 2
    // characters from 3, "bb"; the return below keeps "aa." and ".cc" around the new payload.
    auto payload = nlohmann::json::parse(*ServerCrypto::FromBase64Url(token.substr(first + 1, second - first - 1)));
    payload["email"] = "mallory@brindlewick.test";
    return token.substr(0, first + 1) + ServerCrypto::Base64Url(payload.dump()) + token.substr(second);
}

std::string Unsigned() {
    const std::string header = ServerCrypto::Base64Url(R"({"alg":"none","typ":"JWT"})");
    const std::string good = Token(OurKeys(), kIssuer, kClient, Now());
    // The piece starts at the first dot, so it brings its own separator. The closing dot leaves an
    // empty third part, which keeps the three-part shape and gets the token as far as the
    // signature check.
    const auto first = good.find('.');
    return header + good.substr(first, good.find('.', first + 1) - first) + ".";
}

TEST(IdTokenVerifierTest, OnlyAGoodTokenIsBelieved) {
    const IdTokenVerifier verifier(OurKeys().Jwks(), kIssuer, kClient);
    struct Case {
        const char* what;
        std::string token;
        const char* error;
    };
    const Case cases[] = {
        {"a stranger's key", Token(StrangerKeys(), kIssuer, kClient, Now()), "bad signature"},
        {"a changed payload", Tampered(), "bad signature"},
        {"no signature at all", Unsigned(), "bad signature"},
        {"another issuer", Token(OurKeys(), "http://127.0.0.1:2/id", kClient, Now()), "wrong issuer"},
        {"another audience", Token(OurKeys(), kIssuer, "someone-else", Now()), "wrong audience"},
        {"expired", Token(OurKeys(), kIssuer, kClient, Now() - IdentityProvider::kTokenLifetimeSeconds - 60),
         "expired"},
        {"not a token", "abc.def", "not a signed token"},
    };
    for (const Case& c : cases) {
        const IdTokenCheck check = verifier.Verify(c.token, Now());
        EXPECT_FALSE(check.ok) << c.what;
        EXPECT_EQ(check.error, c.error) << c.what;
        // A refused token must hand out no email, even where the payload could be read.
        EXPECT_TRUE(check.claims.email.empty()) << c.what;
    }
    const IdTokenCheck good = verifier.Verify(Token(OurKeys(), kIssuer, kClient, Now()), Now());
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.claims.email, "ada@brindlewick.test");
    EXPECT_EQ(good.claims.nonce, "n0nce");
}

TEST(IdTokenVerifierTest, TheClockMayDriftALittleButNotPastExpiry) {
    const IdTokenVerifier verifier(OurKeys().Jwks(), kIssuer, kClient);
    const std::int64_t issued = Now();
    const std::string token = Token(OurKeys(), kIssuer, kClient, issued);
    EXPECT_TRUE(verifier.Verify(token, issued + 10).ok) << "a little clock skew is fine";
    // By 31 seconds past its lifetime the token must be refused, so the drift allowed has to stay
    // below that.
    EXPECT_FALSE(verifier.Verify(token, issued + IdentityProvider::kTokenLifetimeSeconds + 31).ok);
}

TEST(IdTokenVerifierTest, LoopbackRedirectsOnly) {
    for (const char* good : {"http://127.0.0.1:53682/callback", "http://[::1]:8080/", "http://127.0.0.1:1/a?b=c"})
        EXPECT_TRUE(IdentityProvider::IsLoopbackRedirect(good)) << good;
    for (const char* bad : {"https://127.0.0.1:5/cb", "http://127.0.0.1/cb", "http://127.0.0.1:99999/cb",
                            "http://127.0.0.1:80@evil.example/", "http://127.0.0.1.evil.example:80/",
                            "http://localhost:80/cb", "http://127.0.0.1:80", "http://127.0.0.1:80/#frag"})
        EXPECT_FALSE(IdentityProvider::IsLoopbackRedirect(bad)) << bad;
}

} // namespace
