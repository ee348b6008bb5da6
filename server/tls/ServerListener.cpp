/*
 * Picks the server object for the options: a plain guarded one, or a TLS one built on the files
 * LocalCertificates ensures. It only constructs the server; routes and listening are left to the
 * caller.
 */
#include "tls/ServerListener.h"

#include <httplib.h>

#include <iostream>

#include "limits/GuardedServer.h"
#include "tls/LocalCertificates.h"

std::unique_ptr<httplib::Server> ServerListener::Make(const ServerOptions& options) {
    if (!options.https) return std::make_unique<GuardedServer>();
    auto files = LocalCertificates::Ensure(options.dataFolder);
    if (!files) return nullptr;
    auto secure =
        std::make_unique<GuardedTlsServer>(ConnectionLimits{}, files->certificate.c_str(), files->key.c_str());
    // The constructor cannot return an error, so an unusable certificate or key shows up only
    // here.
    if (!secure->is_valid()) {
        std::cerr << "cannot use the certificate " << files->certificate.string() << "\n";
        return nullptr;
    }
    std::cout << "https: the local certificate authority is " << files->authority.string() << std::endl;
    return secure;
}
