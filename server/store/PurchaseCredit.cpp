/*
 * Decides whether a reported purchase may become a ledger credit: what can be refused locally is
 * refused first, then the verifier is asked, and the entry is changed only after every check has
 * passed.
 */
#include "store/PurchaseCredit.h"

std::optional<PurchaseRefusal> PurchaseCredit::Check(const PurchaseVerifier* verifier, const std::string& purchaseToken,
                                                     LedgerEntry& entry) {
    if (!verifier) return PurchaseRefusal{400, "coin purchases are not taken here"};
    if (purchaseToken.empty()) return PurchaseRefusal{400, "a coin purchase needs its purchaseToken"};
    bool reached = true;
    const auto purchase = verifier->Verify(purchaseToken, reached);
    // Tested before the purchase, because an unreachable store gives no purchase either and would
    // look like an unknown token.
    if (!reached) return PurchaseRefusal{503, "the store could not be asked about this purchase"};
    if (!purchase) return PurchaseRefusal{400, "the store does not know this purchase"};
    if (purchase->coins != entry.amount)
        return PurchaseRefusal{400, "the purchase is worth " + std::to_string(purchase->coins) + " coins, not " +
                                        std::to_string(entry.amount)};
    entry.signature = SignatureFor(purchaseToken);
    return std::nullopt;
}
