/*
 * Assembles the local services on one HTTP listener and runs them until a signal arrives. Run
 * checks the key and the crypto library, opens the store and the token secret, mounts the modules
 * one after another and only then binds the main port, so no request there meets a half-mounted
 * server. The shared clock, the routes and the modules are locals of Run, which blocks while
 * serving and so keeps them alive for the handlers. SetBlocked and Notify work on the same store
 * without listening.
 */
#include "LocalServer.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "BackendRoutes.h"
#include "CoinSources.h"
#include "ConnectionTuning.h"
#include "PasswordHasher.h"
#include "ServerStore.h"
#include "TimeServices.h"
#include "TokenSigner.h"
#include "ads/AdsModule.h"
#include "clock/ServerClock.h"
#include "exchange/ExchangeServices.h"
#include "gamebackend/SatoshiServices.h"
#include "id/AccountModules.h"
#include "limits/RequestRules.h"
#include "push/InboxRoutes.h"
#include "push/PushRoutes.h"
#include "push/PushStore.h"
#include "tls/ServerListener.h"
#include "verify/WinVerification.h"

namespace {

// A signal handler receives no context, so the server to stop is kept here. It is set only while
// Serve is listening.
httplib::Server* runningServer = nullptr;

// Stopping the server makes listen_after_bind return in Serve, so the process ends through Run's
// normal return and its destructors.
void StopOnSignal(int) {
    PushRoutes::StopWaiting();
    if (runningServer) runningServer->stop();
}

bool PrepareFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // The result is true only when the folder was newly made. One that exists already gives false
    // without an error, so failure is read from the error code and not from the result.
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

// The game-backend reaches the payment provider and the database on this same listener.
std::unique_ptr<SatoshiServices> MountSatoshis(httplib::Server& server, const ServerOptions& options) {
    const std::string scheme = options.https ? "https://" : "http://";
    // Under plain http there is no certificate to check, so the path stays empty.
    const std::string authority = options.https ? (options.dataFolder / "tls" / "ca.pem").string() : std::string();
    auto satoshis = SatoshiServices::Open(options.dataFolder, options.contentFolder, options.gameBackend,
                                          scheme + "127.0.0.1:" + std::to_string(options.port) + "/", authority);
    if (!satoshis) return nullptr;
    satoshis->Mount(server);
    // The second listener is optional: port 0 skips it, but one that was asked for and cannot
    // start fails the whole start.
    if (options.tlsPort > 0 && !satoshis->ServeTls(options.dataFolder, options.host, options.tlsPort)) return nullptr;
    return satoshis;
}

// A port in the range the system hands out for outgoing connections can be
// held for a moment by one of them; a few tries over two seconds ride that out.
bool BindWithRetries(httplib::Server& server, const ServerOptions& options) {
    // Eight failed tries with 250 ms after each make up the two seconds.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (server.bind_to_port(options.host, options.port)) return true;
        // Port 0 lets the system pick a free port, so a failure is not a port held for a moment
        // and waiting would not help.
        if (options.port == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

// Listens until a signal stops the server; the process exit status.
int Serve(httplib::Server& server, const ServerOptions& options) {
    if (!BindWithRetries(server, options)) {
        std::cerr << "cannot listen on " << options.host << ":" << options.port
                  << ": the port is taken (another copy of the services, or a connection this machine opened from "
                     "that port); stop it, wait a minute, or choose another with --port\n";
        return 1;
    }
    // Set before the handlers are installed, so the first signal they catch finds a server to
    // stop.
    runningServer = &server;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    // The port is already bound and queues connections, and endl flushes the line, so a program
    // waiting for it can connect straight away.
    std::cout << "listening on " << options.host << ":" << options.port << std::endl;
    // Blocks until the server stops; the result becomes exit status 0 or 1.
    const bool clean = server.listen_after_bind();
    runningServer = nullptr;
    return clean ? 0 : 1;
}

} // namespace

// The folder is prepared even when the database lives elsewhere, because the token secret and
// other modules' files use it too.
std::unique_ptr<ServerStore> LocalServer::OpenStore(const ServerOptions& options) {
    if (!PrepareFolder(options.dataFolder)) return nullptr;
    return ServerStore::Open(options.database, options.dataFolder);
}

int LocalServer::Run(const ServerOptions& options) {
    // Checked before anything touches the disk. Status 2 marks a missing setting; the failures
    // further down return 1.
    if (options.signingKey.empty()) {
        std::cerr << "no signing key: pass --signing-key or set BRINDLEWICK_SIGNING_KEY\n";
        return 2;
    }
    // libsodium has to be initialised before the first password is hashed or checked.
    if (!PasswordHasher::Initialise()) {
        std::cerr << "libsodium could not start\n";
        return 1;
    }
    auto store = OpenStore(options);
    if (!store) return 1;
    // OpenStore has created the data folder by now, so a new secret has a place to go. A shared
    // secret file, when named, is used instead of the folder's own.
    auto signer = options.tokenSecretFile.empty() ? TokenSigner::Open(options.dataFolder)
                                                  : TokenSigner::OpenShared(options.tokenSecretFile);
    if (!signer) {
        std::cerr << "cannot read or create the token secret in " << options.dataFolder << "\n";
        return 1;
    }
    auto accounts = AccountModules::Open(options, *store, *signer);
    if (!accounts) return 1;
    auto listener = ServerListener::Make(options);
    if (!listener) return 1;
    httplib::Server& server = *listener;
    ConnectionTuning::Apply(server);
    RequestRules requestRules({options.host});
    requestRules.Mount(server);
    // One clock for the whole server: a moved clock moves the report window and
    // the server day of once-a-day rewards with the time services.
    ServerClock clock(options.clockOffsetSeconds);
    VerifyPool verifyPool(static_cast<std::size_t>(options.verifyThreads), 0);
    // The ticket key is taken from the signer here because the next statement moves the signer
    // into the routes.
    WinVerification wins(options.contentFolder, PlayTickets(signer->KeyFor("play tickets")), verifyPool);
    BackendRoutes routes(*store, std::move(*signer), ScoreVerifier(options.signingKey),
                         CreditRules(LevelScoreCaps::Load(options.contentFolder)), {},
                         [&clock] { return clock.Now(); });
    // The routes keep only a pointer; wins is declared before them and so is destroyed after them.
    routes.AttachWins(&wins);
    routes.Mount(server);
    accounts->Mount(server, routes);
    auto coinSources = CoinSources::Open(options, *store, routes);
    if (!coinSources) return 1;
    coinSources->Mount(server, routes);
    TimeServices::Mount(server, [&clock] { return clock.Now(); });
    clock.MountAdmin(server);
    auto adLog = AdRequestLog::Open(options.dataFolder);
    if (!adLog) return 1;
    AdsModule ads(options.ads, *adLog);
    ads.Mount(server);
    auto satoshis = MountSatoshis(server, options);
    if (!satoshis) return 1;
    // The signer belongs to the routes by now, so the exchange gets it through tokens().
    auto exchange = ExchangeServices::Open(options, *store, routes.tokens(), [&clock] { return clock.Now(); });
    if (!exchange) return 1;
    exchange->Mount(server);

    return Serve(server, options);
}

// Needs neither the signing key nor libsodium, so it runs without the settings that Run insists
// on.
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

int LocalServer::Notify(const ServerOptions& options, const std::string& email, const std::string& subject,
                        const std::string& message) {
    auto store = OpenStore(options);
    // The push store is opened only when the account store did, so the one null check below covers
    // both.
    auto push = store ? PushStore::Open(options.dataFolder) : nullptr;
    if (!push) return 1;
    std::string problem;
    auto id = InboxRoutes::Notify(*store, *push, email, subject, message, problem);
    // A problem is printed but does not decide the exit status: only a missing message id counts
    // as failure, so a problem reported along with an id still ends in 0.
    if (!problem.empty()) std::cerr << problem << "\n";
    if (!id) return 1;
    std::cout << "message " << *id << " for " << email << std::endl;
    return 0;
}
