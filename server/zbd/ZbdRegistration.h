#pragma once
// The game's registration with the payment provider: its OAuth client id, the
// client secret and payment key that only the game-backend holds, and the
// redirect addresses registered for the client. The secrets are made at
// random on first start and kept in the server's data folder (owner only).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ZbdRegistration {
    std::string clientId = "brindlewick-local";
    std::string clientSecret;
    std::string apiKey;
    std::string rtdbSecret;
    // A loopback address matches whatever port the request names (RFC 8252 7.3).
    std::vector<std::string> redirectUris = {"http://127.0.0.1/zbd-callback", "brindlewick://zbd/callback"};
    int codeLifetimeSeconds = 120;

    static std::optional<ZbdRegistration> OpenOrCreate(const std::filesystem::path& dataFolder);
    bool AllowsRedirect(const std::string& redirectUri) const;
};
