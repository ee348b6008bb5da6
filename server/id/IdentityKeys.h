#pragma once
// The identity module's RSA key: made with OpenSSL on first start and kept in
// the data folder (owner only), it signs the identity tokens (RS256) and is
// published as a JWKS document for whoever checks them.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct evp_pkey_st;

class IdentityKeys {
public:
    static constexpr const char* kFileName = "id-signing-key.pem";

    static std::optional<IdentityKeys> Open(const std::filesystem::path& dataFolder);
    // A fresh key kept nowhere (tests use it as a stranger's key).
    static std::optional<IdentityKeys> Generate();

    // RSASSA-PKCS1-v1_5 with SHA-256 over the data; empty on failure.
    std::string Sign(std::string_view data) const;
    const std::string& KeyId() const { return keyId_; }
    // {"keys":[{"kty":"RSA","use":"sig","alg":"RS256","kid","n","e"}]}
    nlohmann::json Jwks() const;

private:
    explicit IdentityKeys(std::shared_ptr<evp_pkey_st> key);

    std::shared_ptr<evp_pkey_st> key_;
    std::string keyId_;
    std::string modulus_; // Base64url, big-endian
    std::string exponent_;
};
