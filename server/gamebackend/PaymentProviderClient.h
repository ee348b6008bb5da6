#pragma once
// The game-backend side of ZEBEDEE and of the realtime database, server to
// server: the code exchange with the client secret (the game holds none), the
// user call, the payment to a gamertag, and the gamertag upload.
#include <cstdint>
#include <optional>
#include <string>

struct PaymentProviderSettings {
    std::string zbdBaseUrl; // ".../zbd/"
    std::string clientId;
    std::string clientSecret;
    std::string apiKey;      // the payment call's key
    std::string rtdbBaseUrl; // ".../rtdb/"
    std::string rtdbSecret;
    // The authority to trust when the services themselves speak https; empty: plain http.
    std::string caBundle;
};

struct ZbdUser {
    std::string email;
    std::string gamertag;
};

struct CodeExchange {
    std::string clientId;
    std::string code;
    std::string codeVerifier;
    std::string grantType;
    std::string redirectUri;
};

enum class PaymentOutcome { Paid, Refused, Unknown };

class PaymentProviderClient {
public:
    explicit PaymentProviderClient(PaymentProviderSettings settings) : settings_(std::move(settings)) {}

    // The provider's refusal text in error when the exchange or the user call fails.
    std::optional<ZbdUser> LinkedUser(const CodeExchange& exchange, std::string& error) const;
    // Pays once per payout id: a repeat of the same id is answered as paid, never paid twice.
    PaymentOutcome Pay(const std::string& gamertag, std::int64_t amount, const std::string& payoutId) const;
    bool UploadGamertag(const ZbdUser& user) const;

    const PaymentProviderSettings& settings() const { return settings_; }

private:
    std::optional<std::string> AccessToken(const CodeExchange& exchange, std::string& error) const;
    PaymentProviderSettings settings_;
};

// "http://host:port/zbd/" → ("http://host:port", "/zbd/").
struct BaseAddress {
    std::string origin;
    std::string path;
    static BaseAddress Split(const std::string& url);
};
