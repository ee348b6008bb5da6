#pragma once
// Login tokens: compact JWTs (HS256) naming the account, signed with a secret
// only the server knows. The secret is made on first start and kept in the
// data folder, readable by its owner alone.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class TokenSigner {
public:
    static constexpr std::int64_t kLifetimeSeconds = 30LL * 24 * 3600;

    static std::optional<TokenSigner> Open(const std::filesystem::path& dataFolder);
    // A secret shared by several servers of one player base (at least 32 bytes).
    static std::optional<TokenSigner> OpenShared(const std::filesystem::path& secretFile);
    explicit TokenSigner(std::string secret) : secret_(std::move(secret)) {}

    std::string Issue(std::int64_t accountId, std::int64_t nowSeconds) const;
    // The account the token names, if it is ours and not expired.
    std::optional<std::int64_t> Check(std::string_view token, std::int64_t nowSeconds) const;
    // A key for another use of the server's secret (play tickets), apart from the tokens'.
    std::string KeyFor(std::string_view purpose) const;

private:
    std::string secret_;
};
