/*
 * Loads the stored RSA key, or makes and stores one when there is none, then signs with it and
 * describes its public half. Open tries the file first and falls back to Generate and WriteKey;
 * both ways end in the private constructor, which derives modulus, exponent and key id once, so
 * Jwks and KeyId only hand out stored text. Copies of an IdentityKeys share one OpenSSL key, freed
 * with the last copy.
 */
#include "id/IdentityKeys.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "ServerCrypto.h"

namespace {

// OpenSSL allocates the number because the pointer starts null, so it must be freed here. The
// bytes come out big-endian without leading zeros, the form a JWK wants; a parameter that can't be
// read gives an empty string.
std::string BigNumberParam(EVP_PKEY* key, const char* name) {
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1) return {};
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(number)), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(number);
    return bytes;
}

std::shared_ptr<EVP_PKEY> ReadKey(const std::filesystem::path& file) {
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in) return nullptr;
    EVP_PKEY* key = PEM_read_PrivateKey(in, nullptr, nullptr, nullptr);
    std::fclose(in);
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// Written through a descriptor opened 0600, so the key is never readable by others, not even briefly.
bool WriteKey(const std::filesystem::path& file, EVP_PKEY* key) {
    // O_EXCL makes the open fail when the file already exists, so a key that appeared after Open
    // looked is kept, not overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    FILE* out = ::fdopen(fd, "w");
    if (!out) {
        ::close(fd);
        return false;
    }
    const bool written = PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // The stream is closed first, whatever the write returned: fclose flushes the buffer, so a
    // full disk may show only here.
    return std::fclose(out) == 0 && written;
}

} // namespace

IdentityKeys::IdentityKeys(std::shared_ptr<evp_pkey_st> key) : key_(std::move(key)) {
    const std::string n = BigNumberParam(key_.get(), OSSL_PKEY_PARAM_RSA_N);
    modulus_ = ServerCrypto::Base64Url(n);
    exponent_ = ServerCrypto::Base64Url(BigNumberParam(key_.get(), OSSL_PKEY_PARAM_RSA_E));
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(n.data(), n.size(), digest, &length, EVP_sha256(), nullptr);
    // Twelve digest bytes encode to exactly 16 characters, and the same modulus gives the same id
    // after a restart.
    keyId_ = ServerCrypto::Base64Url(std::string_view(reinterpret_cast<char*>(digest), 12));
}

std::optional<IdentityKeys> IdentityKeys::Generate() {
    std::shared_ptr<EVP_PKEY> key(EVP_RSA_gen(2048), EVP_PKEY_free);
    if (!key) return std::nullopt;
    return IdentityKeys(std::move(key));
}

std::optional<IdentityKeys> IdentityKeys::Open(const std::filesystem::path& dataFolder) {
    const auto file = dataFolder / kFileName;
    if (auto key = ReadKey(file)) return IdentityKeys(std::move(key));
    std::error_code error;
    if (std::filesystem::exists(file, error)) return std::nullopt; // there but unreadable: never replace it
    auto fresh = Generate();
    if (!fresh || !WriteKey(file, fresh->key_.get())) return std::nullopt;
    return fresh;
}

std::string IdentityKeys::Sign(std::string_view data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1) return {};
    std::size_t length = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Without a buffer this call only reports the room needed, 256 bytes for a 2048-bit key; the
    // second call signs.
    if (EVP_DigestSign(context.get(), nullptr, &length, bytes, data.size()) != 1) return {};
    std::string signature(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                       data.size()) != 1)
        return {};
    signature.resize(length);
    return signature;
}

nlohmann::json IdentityKeys::Jwks() const {
    return {{"keys", nlohmann::json::array({{{"kty", "RSA"},
                                             {"use", "sig"},
                                             {"alg", "RS256"},
                                             {"kid", keyId_},
                                             {"n", modulus_},
                                             {"e", exponent_}}})}};
}
