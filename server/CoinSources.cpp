/*
 * Opens the store module, the purchase check and the referral program together and hands them to
 * the backend. Open does the part that can fail; Mount then gives the routes plain pointers to
 * this object's own members and registers the calls. The object therefore has to stay where it is
 * for as long as requests are served.
 */
#include "CoinSources.h"

#include "BackendRoutes.h"
#include "LocalServer.h"

namespace {

// The store on this same listener unless the options name another.
std::string StoreAddress(const ServerOptions& options) {
    // A configured address is used as it stands, so it has to bring its own scheme and path.
    if (!options.storeBaseUrl.empty()) return options.storeBaseUrl;
    return std::string(options.https ? "https://" : "http://") + "127.0.0.1:" + std::to_string(options.port) +
           "/store/";
}

} // namespace

std::unique_ptr<CoinSources> CoinSources::Open(const ServerOptions& options, ServerStore& store,
                                               BackendRoutes& routes) {
    auto shop = StoreModule::Open(options.dataFolder, options.contentFolder);
    if (!shop) return nullptr;
    const std::string authority = options.https ? (options.dataFolder / "tls" / "ca.pem").string() : std::string();
    // The lambda keeps a reference to the routes, so they must outlive the referral calls.
    ReferralRoutes referralRoutes(store, [&routes](const httplib::Request& req, httplib::Response& res) {
        return routes.AuthenticatedAccount(req, res);
    });
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<CoinSources>(
        new CoinSources(std::move(shop), PurchaseVerifier(StoreAddress(options), authority),
                        ReferralProgram(store, options.referralReward), std::move(referralRoutes)));
}

void CoinSources::Mount(httplib::Server& server, BackendRoutes& routes) {
    routes.AttachMoneySources(&referrals_, &verifier_);
    shop_->Mount(server);
    referralRoutes_.Mount(server);
}
