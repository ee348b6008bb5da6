#pragma once
// How the local services hold their connections: replies leave at once
// (TCP_NODELAY: without it a reply's last segment waits for the client's
// delayed ACK, about 40 ms a request) and a kept-alive connection serves many
// requests. The request threads and the listening queue are the guarded
// server's (limits/GuardedServer.h): a thread for every connection under its
// cap.
#include <cstddef>

namespace httplib {
class Server;
}

class ConnectionTuning {
public:
    static constexpr std::size_t kRequestsPerConnection = 100000;
    static constexpr int kKeepAliveSeconds = 5;

    static void Apply(httplib::Server& server);
};
