/*
 * Checks an RS256 identity token in stages: split it, decode it, match its signature against the
 * keys in jwks_, then test its claims. Verify runs them in that order and the first failure ends
 * the check with a short reason, so claims are handed back only when every stage has passed. The
 * helpers report a missing or wrongly typed member as empty, which lets a malformed token end in
 * an ordinary refusal.
 */
#include "id/IdTokenVerifier.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>
#include <optional>

#include "ServerCrypto.h"

namespace {

using nlohmann::json;

// Empty for bad base64url, bad JSON, or JSON that is not an object; the lookups by name that
// follow need an object.
std::optional<json> DecodeObject(std::string_view part) {
    auto text = ServerCrypto::FromBase64Url(part);
    if (!text) return std::nullopt;
    json parsed = json::parse(*text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string TextMember(const json& object, const char* name) {
    auto member = object.find(name);
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string{};
}

// Builds an RSA public key from its modulus and exponent, given as big-endian bytes: 01 00 01 is
// the exponent 65537. The builder refers to both numbers until OSSL_PARAM_BLD_to_param has run, so
// they must live at least that long. Null when a part cannot be made.
std::shared_ptr<EVP_PKEY> PublicKey(const std::string& n, const std::string& e) {
    std::unique_ptr<BIGNUM, decltype(&BN_free)> modulus(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(n.data()), static_cast<int>(n.size()), nullptr), BN_free);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> exponent(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(e.data()), static_cast<int>(e.size()), nullptr), BN_free);
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> builder(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    if (!modulus || !exponent || !builder) return nullptr;
    OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, modulus.get());
    OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, exponent.get());
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(builder.get()),
                                                                   OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

bool VerifyRs256(EVP_PKEY* key, std::string_view data, std::string_view signature) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest is fixed here, and an RSA key's default padding is the PKCS #1 v1.5 that RS256
    // calls for.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1) return false;
    // Only 1 means a match. A mismatch gives 0 and an error may be negative, which a plain truth
    // test would take for success.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

// The audience may be one text or an array; in an array one equal entry is enough, and entries
// that are not text are passed over.
bool AudienceHas(const json& audience, const std::string& clientId) {
    if (audience.is_string()) return audience.get<std::string>() == clientId;
    if (!audience.is_array()) return false;
    for (const auto& entry : audience)
        if (entry.is_string() && entry.get<std::string>() == clientId) return true;
    return false;
}

// Numbers with a fraction are taken and cut to whole seconds: 1000.9 becomes 1000.
std::optional<std::int64_t> Seconds(const json& payload, const char* name) {
    auto member = payload.find(name);
    if (member == payload.end() || !member->is_number()) return std::nullopt;
    return member->get<std::int64_t>();
}

} // namespace

IdTokenCheck IdTokenVerifier::Verify(std::string_view token, std::int64_t nowSeconds) const {
    const auto firstDot = token.find('.');
    // Without a first dot the second is set to npos directly, because npos + 1 would wrap to 0 and
    // search from the start. Exactly two dots pass: "a.b.c" does, "a.b" and "a.b.c.d" do not.
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return {false, "not a signed token", {}};
    auto header = DecodeObject(token.substr(0, firstDot));
    auto payload = DecodeObject(token.substr(firstDot + 1, secondDot - firstDot - 1));
    auto signature = ServerCrypto::FromBase64Url(token.substr(secondDot + 1));
    if (!header || !payload || !signature) return {false, "the token cannot be read", {}};
    // The signature covers the encoded header and payload with the dot between them, exactly as
    // received, so the decoded text cannot stand in for it.
    if (!SignatureMatches(*header, token.substr(0, secondDot), *signature)) return {false, "bad signature", {}};
    if (std::string error = ClaimsError(*payload, nowSeconds); !error.empty()) return {false, error, {}};
    return {true, {}, {TextMember(*payload, "sub"), TextMember(*payload, "email"), TextMember(*payload, "nonce")}};
}

bool IdTokenVerifier::SignatureMatches(const json& header, std::string_view signedPart,
                                       std::string_view signature) const {
    // The algorithm is ours to pick, never the token's: only RS256 is taken.
    if (TextMember(header, "alg") != "RS256") return false;
    // A token without a key id yields an empty one, which matches just those keys that have none
    // either.
    const std::string keyId = TextMember(header, "kid");
    auto keys = jwks_.find("keys");
    if (keys == jwks_.end() || !keys->is_array()) return false;
    // An unusable key or a failed match moves on to the next entry, so several keys may carry the
    // same id.
    for (const auto& entry : *keys) {
        if (!entry.is_object() || TextMember(entry, "kty") != "RSA" || TextMember(entry, "kid") != keyId) continue;
        auto n = ServerCrypto::FromBase64Url(TextMember(entry, "n"));
        auto e = ServerCrypto::FromBase64Url(TextMember(entry, "e"));
        if (!n || !e || n->empty() || e->empty()) continue;
        if (auto key = PublicKey(*n, *e); key && VerifyRs256(key.get(), signedPart, signature)) return true;
    }
    return false;
}

std::string IdTokenVerifier::ClaimsError(const json& payload, std::int64_t nowSeconds) const {
    if (TextMember(payload, "iss") != issuer_) return "wrong issuer";
    auto audience = payload.find("aud");
    if (audience == payload.end() || !AudienceHas(*audience, audience_)) return "wrong audience";
    auto expires = Seconds(payload, "exp");
    // A missing expiry counts as expired. The skew extends the limit: were it 60, an expiry of
    // 1000 would pass at 1059 and fail at 1060.
    if (!expires || *expires + kClockSkewSeconds <= nowSeconds) return "expired";
    // This claim is optional, and the skew works the other way: with the same 60, a start of 1000
    // is accepted from 940 on.
    if (auto notBefore = Seconds(payload, "nbf"); notBefore && *notBefore > nowSeconds + kClockSkewSeconds)
        return "not valid yet";
    if (TextMember(payload, "sub").empty() || TextMember(payload, "email").empty()) return "no subject or e-mail";
    auto verified = payload.find("email_verified");
    // GoogleLogin finds accounts by e-mail, so an unproven address could open someone else's. Only
    // the boolean true counts; the text "true" is refused.
    if (verified == payload.end() || !verified->is_boolean() || !verified->get<bool>()) return "e-mail not verified";
    return {};
}
