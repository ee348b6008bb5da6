#pragma once
// How the backend asks the store, server to server, whether a purchase token
// is one it sold and what it was worth. The store's base address is a setting
// of the server (its own /store/ by default).
#include <cstdint>
#include <optional>
#include <string>

struct VerifiedPurchase {
    std::string orderId;
    std::string productId;
    std::int64_t coins = 0;
};

class PurchaseVerifier {
public:
    // baseUrl ends in "/", e.g. "http://127.0.0.1:48620/store/"; caBundle for https.
    PurchaseVerifier(std::string baseUrl, std::string caBundle = {});
    virtual ~PurchaseVerifier() = default;

    // None when the store does not know the token, or could not be asked
    // (then reached is false: the same token may be tried again later).
    virtual std::optional<VerifiedPurchase> Verify(const std::string& purchaseToken, bool& reached) const;

    // A token as the store makes them: 64 lowercase hex digits.
    static bool LooksLikeToken(const std::string& text);

private:
    std::string baseUrl_;
    std::string caBundle_;
};
