#include "store/PurchaseCredit.h"

std::optional<std::string> PurchaseCredit::Check(const PurchaseVerifier* verifier, const std::string& purchaseToken,
                                                 LedgerEntry& entry) {
    if (!verifier) return "coin purchases are not taken here";
    if (purchaseToken.empty()) return "a coin purchase needs its purchaseToken";
    const auto purchase = verifier->Verify(purchaseToken);
    if (!purchase) return "the store does not know this purchase";
    if (purchase->coins != entry.amount)
        return "the purchase is worth " + std::to_string(purchase->coins) + " coins, not " +
               std::to_string(entry.amount);
    entry.signature = SignatureFor(purchaseToken);
    return std::nullopt;
}
