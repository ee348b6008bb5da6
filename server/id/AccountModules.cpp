/*
 * Opens the two resources that can fail, then builds the account modules around them and mounts
 * their routes. The constructor relies on the order in which the class declares its members:
 * google_ and vendor_ take their verifiers from identity_, and inbox_ and pushRoutes_ use the
 * store held by push_, so those two must stay declared first.
 */
#include "id/AccountModules.h"

#include <iostream>

std::unique_ptr<AccountModules> AccountModules::Open(const ServerOptions& options, ServerStore& store,
                                                     const TokenSigner& signer) {
    auto push = PushStore::Open(options.dataFolder);
    auto keys = IdentityKeys::Open(options.dataFolder);
    if (!push || !keys) {
        std::cerr << "cannot open the push store or the identity key in " << options.dataFolder << "\n";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<AccountModules>(
        new AccountModules(std::move(push), std::move(*keys), options, store, signer));
}

// The issuer is the server's own base address followed by "/id".
AccountModules::AccountModules(std::unique_ptr<PushStore> push, IdentityKeys keys, const ServerOptions& options,
                               ServerStore& store, const TokenSigner& signer)
    : push_(std::move(push)),
      identity_(std::move(keys),
                (options.https ? "https://" : "http://") + options.host + ":" + std::to_string(options.port) + "/id",
                options.clientId),
      google_(identity_.Verifier(), store),
      vendor_(identity_.Verifier()),
      inbox_(store, *push_, signer),
      pushRoutes_(*push_) {}

void AccountModules::Mount(httplib::Server& server, BackendRoutes& routes) {
    // These are plain pointers; google_ and the push store stay owned by this object.
    routes.AttachAccounts(&google_, push_.get());
    identity_.Mount(server);
    vendor_.Mount(server);
    inbox_.Mount(server);
    pushRoutes_.Mount(server);
}
