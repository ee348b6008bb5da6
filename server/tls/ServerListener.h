#pragma once
// The listening server the options ask for: plain HTTP or HTTPS with the
// local certificates (made on first start), both with every connection limit.
#include <memory>

#include "LocalServer.h"

namespace httplib {
class Server;
}

class ServerListener {
public:
    // None (the reason on stderr) when the certificates cannot be made or used.
    static std::unique_ptr<httplib::Server> Make(const ServerOptions& options);
};
