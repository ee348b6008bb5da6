#pragma once
// The server's account modules over one data folder: the sign-in provider
// (/id/, its key kept beside the database), the vendor's player sign-in, the
// push module (/push/) and the backend's inbox calls, and the "google" login
// and push switch they add to the backend's routes.
#include <memory>

#include "BackendRoutes.h"
#include "LocalServer.h"
#include "id/GoogleLogin.h"
#include "id/IdentityProvider.h"
#include "id/VendorAuth.h"
#include "push/InboxRoutes.h"
#include "push/PushRoutes.h"
#include "push/PushStore.h"

class AccountModules {
public:
    // Nothing (and the reason on stderr) when the push store or the identity key cannot be opened.
    static std::unique_ptr<AccountModules> Open(const ServerOptions& options, ServerStore& store,
                                                const TokenSigner& signer);

    void Mount(httplib::Server& server, BackendRoutes& routes);

private:
    AccountModules(std::unique_ptr<PushStore> push, IdentityKeys keys, const ServerOptions& options, ServerStore& store,
                   const TokenSigner& signer);

    std::unique_ptr<PushStore> push_;
    IdentityProvider identity_;
    GoogleLogin google_;
    VendorAuth vendor_;
    InboxRoutes inbox_;
    PushRoutes pushRoutes_;
};
