#include "LocalServer.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "BackendRoutes.h"
#include "ConnectionTuning.h"
#include "ads/AdsModule.h"
#include "clock/ServerClock.h"
#include "PasswordHasher.h"
#include "ServerStore.h"
#include "TimeServices.h"
#include "TokenSigner.h"
#include "gamebackend/SatoshiServices.h"
#include "limits/RequestRules.h"
#include "tls/ServerListener.h"

namespace {

httplib::Server* runningServer = nullptr;

void StopOnSignal(int) {
    if (runningServer) runningServer->stop();
}

bool PrepareFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const bool created = std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "cannot create " << folder << ": " << error.message() << "\n";
        return false;
    }
    // The folder holds the token secret and the password hashes: owner only.
    // A folder that was there already keeps the rights its owner gave it.
    if (created)
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     error);
    return true;
}

} // namespace

std::unique_ptr<ServerStore> LocalServer::OpenStore(const ServerOptions& options) {
    if (!PrepareFolder(options.dataFolder)) return nullptr;
    return ServerStore::Open(options.database, options.dataFolder);
}

int LocalServer::Run(const ServerOptions& options) {
    if (options.signingKey.empty()) {
        std::cerr << "no signing key: pass --signing-key or set BRINDLEWICK_SIGNING_KEY\n";
        return 2;
    }
    if (!PasswordHasher::Initialise()) {
        std::cerr << "libsodium could not start\n";
        return 1;
    }
    auto store = OpenStore(options);
    if (!store) return 1;
    auto signer = options.tokenSecretFile.empty() ? TokenSigner::Open(options.dataFolder)
                                                  : TokenSigner::OpenShared(options.tokenSecretFile);
    if (!signer) {
        std::cerr << "cannot read or create the token secret in " << options.dataFolder << "\n";
        return 1;
    }
    auto listener = ServerListener::Make(options);
    if (!listener) return 1;
    httplib::Server& server = *listener;
    ConnectionTuning::Apply(server);
    RequestRules requestRules({options.host});
    requestRules.Mount(server);
    // One clock for the whole server: a moved clock moves the report window and
    // the server day of once-a-day rewards with the time services.
    ServerClock clock(options.clockOffsetSeconds);
    BackendRoutes routes(*store, std::move(*signer), ScoreVerifier(options.signingKey),
                         CreditRules(LevelScoreCaps::Load(options.contentFolder)), {},
                         [&clock] { return clock.Now(); });
    routes.Mount(server);
    TimeServices::Mount(server, [&clock] { return clock.Now(); });
    clock.MountAdmin(server);
    AdsModule ads(options.ads);
    ads.Mount(server);
    TimeServices::Mount(server);
    // The game-backend reaches the payment provider and the database on this same listener.
    const std::string scheme = options.https ? "https://" : "http://";
    const std::string authority = options.https ? (options.dataFolder / "tls" / "ca.pem").string() : std::string();
    auto satoshis = SatoshiServices::Open(options.dataFolder, options.contentFolder, options.gameBackend,
                                          scheme + "127.0.0.1:" + std::to_string(options.port) + "/", authority);
    if (!satoshis) return 1;
    satoshis->Mount(server);
    if (options.tlsPort > 0 && !satoshis->ServeTls(options.dataFolder, options.host, options.tlsPort)) return 1;

    if (!server.bind_to_port(options.host, options.port)) {
        std::cerr << "cannot listen on " << options.host << ":" << options.port << "\n";
        return 1;
    }
    runningServer = &server;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    std::cout << "listening on " << options.host << ":" << options.port << std::endl;
    const bool clean = server.listen_after_bind();
    runningServer = nullptr;
    return clean ? 0 : 1;
}

int LocalServer::SetBlocked(const ServerOptions& options, const std::string& email, bool blocked) {
    auto store = OpenStore(options);
    if (!store) return 1;
    if (!store->SetBlocked(email, blocked)) {
        std::cerr << "no account for " << email << "\n";
        return 1;
    }
    std::cout << (blocked ? "blocked " : "unblocked ") << email << std::endl;
    return 0;
}
