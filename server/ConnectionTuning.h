#pragma once
// How the local services hold their connections: replies leave at once
// (TCP_NODELAY: without it a reply's last segment waits for the client's
// delayed ACK, about 40 ms a request), a kept-alive connection serves many
// requests, and there are enough request threads for every kept-alive
// connection a busy client opens (one thread serves one connection at a time).
#include <cstddef>

namespace httplib {
class Server;
}

class ConnectionTuning {
public:
    static constexpr std::size_t kRequestsPerConnection = 100000;
    static constexpr std::size_t kFewestThreads = 64;
    static constexpr int kKeepAliveSeconds = 5;

    // Request threads: four per core, at least kFewestThreads.
    static std::size_t RequestThreads();
    static void Apply(httplib::Server& server);
};
