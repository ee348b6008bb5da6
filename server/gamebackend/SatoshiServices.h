#pragma once
// The three emulated outside systems behind the satoshi balance, over their
// own files in the server's data folder: the game-backend service
// (/gamebackend/), the payment provider (/zbd/) and the realtime database
// (/rtdb/). The game-backend reaches the other two over HTTP, server to
// server, as it would reach the real ones.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "gamebackend/GameBackendRules.h"

namespace httplib {
class Server;
}
class GameBackendStore;
class CloudFunctions;
class GameBackendRoutes;
class ZbdStore;
class ZbdRoutes;
class RealtimeDatabase;
struct ZbdRegistration;

class SatoshiServices {
public:
    // ownAddress: "http://127.0.0.1:PORT/", where this server answers.
    static std::unique_ptr<SatoshiServices> Open(const std::filesystem::path& dataFolder,
                                                 const std::filesystem::path& contentFolder,
                                                 const GameBackendRules& rules, const std::string& ownAddress,
                                                 const std::string& caBundle = {});
    ~SatoshiServices();

    void Mount(httplib::Server& server);
    // The same three services over https on another port (the hosted service's
    // client libraries speak nothing else), with the data folder's certificate.
    bool ServeTls(const std::filesystem::path& dataFolder, const std::string& host, int port);

    GameBackendStore& store() { return *store_; }
    const ZbdRegistration& registration() const { return *registration_; }

private:
    SatoshiServices() = default;
    GameBackendRules rules_;
    std::unique_ptr<GameBackendStore> store_;
    std::unique_ptr<ZbdRegistration> registration_;
    std::unique_ptr<ZbdStore> zbdStore_;
    std::unique_ptr<RealtimeDatabase> rtdb_;
    std::unique_ptr<CloudFunctions> functions_;
    std::unique_ptr<GameBackendRoutes> routes_;
    std::unique_ptr<ZbdRoutes> zbdRoutes_;
    std::unique_ptr<httplib::Server> tls_;
    std::thread tlsThread_;
};
