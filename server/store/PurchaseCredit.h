#pragma once
// A "purchased N coins" report is money only against a purchase token the
// store confirms, worth exactly N coins. The ledger line then carries the
// token as its signature: signatures are unique in the ledger, so one token
// credits one account once, however often and by whomever it is reported.
#include <optional>
#include <string>

#include "ServerStore.h"
#include "store/PurchaseVerifier.h"

struct PurchaseRefusal {
    int status = 400; // 503 when the store could not be asked: the game tries the report again
    std::string reason;
};

class PurchaseCredit {
public:
    // Fills the entry's signature from the verified token; the refusal when it may not be credited.
    static std::optional<PurchaseRefusal> Check(const PurchaseVerifier* verifier, const std::string& purchaseToken,
                                                LedgerEntry& entry);

    static std::string SignatureFor(const std::string& purchaseToken) { return "purchase:" + purchaseToken; }
};
