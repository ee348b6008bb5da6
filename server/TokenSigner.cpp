/*
 * Issues and checks signed login tokens, and manages the file that holds their secret. Open reads
 * the secret or creates it on first use, while OpenShared only reads. Issue signs the encoded
 * header and claims; Check recomputes that signature and reads the claims only once it matches.
 */
#include "TokenSigner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "ServerCrypto.h"

namespace {

constexpr std::string_view kHeader = R"({"alg":"HS256","typ":"JWT"})";

// The file's bytes are the key exactly as they stand, so a trailing newline belongs to it. Servers
// that share a secret need identical files.
std::optional<std::string> ReadSecret(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (secret.size() < 32) return std::nullopt;
    return secret;
}

std::optional<std::string> CreateSecret(const std::filesystem::path& file) {
    // 32 random bytes become 64 hex characters, which clears the 32-byte minimum ReadSecret
    // applies at the next start.
    std::string secret = ServerCrypto::RandomHex(32);
    if (secret.empty()) return std::nullopt;
    // Created exclusively with owner-only rights: no window where others can read it.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) return std::nullopt;
    bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
    ::close(fd);
    if (!written) return std::nullopt;
    return secret;
}

} // namespace

std::optional<TokenSigner> TokenSigner::Open(const std::filesystem::path& dataFolder) {
    const auto file = dataFolder / "token-secret";
    if (auto secret = ReadSecret(file)) return TokenSigner(*secret);
    // A replaced secret would invalidate every token already issued.
    if (std::filesystem::exists(file)) return std::nullopt; // there but unusable: do not overwrite it
    if (auto secret = CreateSecret(file)) return TokenSigner(*secret);
    return std::nullopt;
}

std::optional<TokenSigner> TokenSigner::OpenShared(const std::filesystem::path& secretFile) {
    if (auto secret = ReadSecret(secretFile)) return TokenSigner(*secret);
    return std::nullopt;
}

std::string TokenSigner::Issue(std::int64_t accountId, std::int64_t nowSeconds) const {
    nlohmann::json claims = {{"sub", accountId}, {"iat", nowSeconds}, {"exp", nowSeconds + kLifetimeSeconds}};
    // The signature covers the encoded text including the dot, so Check can verify the received
    // characters without rebuilding the JSON.
    std::string signedPart = ServerCrypto::Base64Url(kHeader) + "." + ServerCrypto::Base64Url(claims.dump());
    return signedPart + "." + ServerCrypto::Base64Url(ServerCrypto::HmacSha256(secret_, signedPart));
}

std::optional<std::int64_t> TokenSigner::Check(std::string_view token, std::int64_t nowSeconds) const {
    // The signature follows the last dot; everything before it is what was signed.
    const auto lastDot = token.rfind('.');
    if (lastDot == std::string_view::npos) return std::nullopt;
    const std::string_view signedPart = token.substr(0, lastDot);
    const std::string expected = ServerCrypto::Base64Url(ServerCrypto::HmacSha256(secret_, signedPart));
    if (!ServerCrypto::SameText(expected, token.substr(lastDot + 1))) return std::nullopt;
    const auto firstDot = signedPart.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    // Only the exact header Issue writes is accepted, so a token can't choose another algorithm.
    if (ServerCrypto::FromBase64Url(signedPart.substr(0, firstDot)) != std::string(kHeader)) return std::nullopt;
    auto payload = ServerCrypto::FromBase64Url(signedPart.substr(firstDot + 1));
    if (!payload) return std::nullopt;
    // With exceptions turned off, bad JSON yields a discarded value, which the is_object test
    // below rejects.
    nlohmann::json claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!claims.is_object() || !claims.contains("sub") || !claims.contains("exp")) return std::nullopt;
    if (!claims["sub"].is_number_integer() || !claims["exp"].is_number_integer()) return std::nullopt;
    // The expiry second itself is already too late: a token issued at 1000 expires at 2593000,
    // passes at 2592999 and is refused at 2593000.
    if (claims["exp"].get<std::int64_t>() <= nowSeconds) return std::nullopt;
    return claims["sub"].get<std::int64_t>();
}

// The prefix holds a space and a colon, which the Base64url text of an issued token never
// contains, so a derived key can't equal a token's signature bytes.
std::string TokenSigner::KeyFor(std::string_view purpose) const {
    return ServerCrypto::HmacSha256(secret_, "key for: " + std::string(purpose));
}
