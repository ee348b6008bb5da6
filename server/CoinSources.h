#pragma once
// Where coins come from besides play: the store module that sells coin packs
// (and the backend's check of its purchase tokens), and the referral
// program with its two calls. Opened and mounted beside the backend's calls.
#include <memory>

#include "referrals/ReferralProgram.h"
#include "referrals/ReferralRoutes.h"
#include "store/PurchaseVerifier.h"
#include "store/StoreModule.h"

struct ServerOptions;
class BackendRoutes;
class ServerStore;

namespace httplib {
class Server;
}

class CoinSources {
public:
    // Null with the reason on stderr when the store module cannot open.
    static std::unique_ptr<CoinSources> Open(const ServerOptions& options, ServerStore& store, BackendRoutes& routes);

    void Mount(httplib::Server& server, BackendRoutes& routes);

private:
    CoinSources(std::unique_ptr<StoreModule> shop, PurchaseVerifier verifier, ReferralProgram referrals,
                ReferralRoutes referralRoutes)
        : shop_(std::move(shop)),
          verifier_(std::move(verifier)),
          referrals_(std::move(referrals)),
          referralRoutes_(std::move(referralRoutes)) {}

    std::unique_ptr<StoreModule> shop_;
    PurchaseVerifier verifier_;
    ReferralProgram referrals_;
    ReferralRoutes referralRoutes_;
};
