/*
 * Builds the three emulated services in the order they depend on each other, mounts their routes
 * on a server it is handed, and can serve the same routes again from a TLS listener on a thread of
 * its own. Open has to succeed first, since Mount and ServeTls use the objects it made. Both
 * listeners share one set of stores and route objects, so a request on either port works on the
 * same data.
 */
#include "gamebackend/SatoshiServices.h"

#include <httplib.h>

#include <iostream>

#include "ConnectionTuning.h"
#include "gamebackend/CloudFunctions.h"
#include "gamebackend/GameBackendRoutes.h"
#include "gamebackend/GameBackendStore.h"
#include "gamebackend/LocalCertificate.h"
#include "limits/GuardedServer.h"
#include "rtdb/RealtimeDatabase.h"
#include "zbd/ZbdRegistration.h"
#include "zbd/ZbdRoutes.h"
#include "zbd/ZbdStore.h"

std::unique_ptr<SatoshiServices> SatoshiServices::Open(const std::filesystem::path& dataFolder,
                                                       const std::filesystem::path& contentFolder,
                                                       const GameBackendRules& rules, const std::string& ownAddress,
                                                       const std::string& caBundle) {
    std::unique_ptr<SatoshiServices> services(new SatoshiServices());
    services->rules_ = rules;
    auto registration = ZbdRegistration::OpenOrCreate(dataFolder);
    if (!registration) {
        std::cerr << "cannot read or create " << (dataFolder / "zbd-registration.json") << "\n";
        return nullptr;
    }
    // Stored before the rest is built: the database secret, the provider settings and the payment
    // routes below are all taken from this one copy.
    services->registration_ = std::make_unique<ZbdRegistration>(std::move(*registration));
    services->store_ = GameBackendStore::Open(dataFolder / "gamebackend.sqlite");
    services->zbdStore_ = ZbdStore::Open(dataFolder / "zbd.sqlite");
    services->rtdb_ = RealtimeDatabase::Open(dataFolder / "rtdb.sqlite", services->registration_->rtdbSecret);
    if (!services->store_ || !services->zbdStore_ || !services->rtdb_) return nullptr;
    std::string wheelError;
    auto wheel = WheelTable::Load(contentFolder, wheelError);
    // A wheel that cannot be read is not fatal: the empty optional goes on to CloudFunctions and
    // the services still open.
    if (!wheel) std::cerr << "the lucky wheel stays closed: " << wheelError << "\n";
    const ZbdRegistration& zbd = *services->registration_;
    PaymentProviderClient provider({ownAddress + "zbd/", zbd.clientId, zbd.clientSecret, zbd.apiKey,
                                    ownAddress + "rtdb/", zbd.rtdbSecret, caBundle});
    services->functions_ =
        std::make_unique<CloudFunctions>(*services->store_, services->rules_, std::move(wheel), std::move(provider));
    services->routes_ = std::make_unique<GameBackendRoutes>(*services->store_, services->rules_, *services->functions_);
    // The clock points at the rules_ member, which lives as long as the services do; a pointer to
    // the rules parameter could dangle once Open has returned.
    services->zbdRoutes_ =
        std::make_unique<ZbdRoutes>(*services->zbdStore_, zbd, [rules = &services->rules_] { return rules->Now(); });
    return services;
}

SatoshiServices::~SatoshiServices() {
    // Stopping first makes listen_after_bind return, so that the join can end. A ServeTls that
    // failed to bind leaves a server without a thread, hence the joinable test.
    if (tls_) tls_->stop();
    if (tlsThread_.joinable()) tlsThread_.join();
}

bool SatoshiServices::ServeTls(const std::filesystem::path& dataFolder, const std::string& host, int port) {
    auto certificate = LocalCertificate::OpenOrCreate(dataFolder);
    if (!certificate) return false;
    // The same connection limits and tuning as the main listener.
    tls_ = std::make_unique<GuardedTlsServer>(ConnectionLimits{}, certificate->certificate.c_str(),
                                              certificate->privateKey.c_str());
    ConnectionTuning::Apply(*tls_);
    Mount(*tls_);
    // Binding here and not on the thread lets a port already in use come back as false. is_valid
    // fails when the certificate or key could not be loaded.
    if (!tls_->is_valid() || !tls_->bind_to_port(host, port)) {
        std::cerr << "cannot listen with TLS on " << host << ":" << port << "\n";
        return false;
    }
    tlsThread_ = std::thread([server = tls_.get()] { server->listen_after_bind(); });
    std::cout << "tls on " << host << ":" << port << " (certificate: " << certificate->certificate.string() << ")"
              << std::endl;
    return true;
}

void SatoshiServices::Mount(httplib::Server& server) {
    routes_->Mount(server);
    zbdRoutes_->Mount(server);
    rtdb_->Mount(server);
}
