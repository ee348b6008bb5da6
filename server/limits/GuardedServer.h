#pragma once
// The HTTP(S) server with the limits every connection meets before any
// route: at most maxConnections served at once (the next ones get a 503 and
// are closed), the TLS handshake, request line and headers within
// headerDeadline of the connection (or of the previous request's end), the
// body and the answer within answerDeadline after that, and bodies above
// maxBodyBytes refused with 413. A slow or silent peer holds a worker for
// seconds, not for as long as it likes. Keep-alive counts and timeouts set on
// the server still apply.
//
// Every connection under the cap has a thread of its own at once (see
// ConnectionThreads), and the listening queue holds a burst of listenBacklog
// new connections: the library's own queue of 5 drops the rest of a burst,
// and a dropped connection's first request waits a second for TCP to resend.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <utility>

struct ssl_st;
class DeadlineStream;

struct ConnectionLimits {
    std::size_t maxConnections = 256;
    int listenBacklog = 1024;
    std::size_t maxBodyBytes = 64 * 1024;
    std::chrono::milliseconds headerDeadline{3000};
    std::chrono::milliseconds answerDeadline{30000};
};

template <class Base>
class Guarded : public Base {
public:
    using Limits = ConnectionLimits;

    // The arguments after the limits go to the base (an SSLServer's certificate and key files).
    template <class... Arguments>
    explicit Guarded(Limits limits = Limits{}, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), limits_(limits) {
        this->set_payload_max_length(limits_.maxBodyBytes);
        this->new_task_queue = [this] { return StartServing(); };
    }

    const Limits& limits() const { return limits_; }

private:
    // Threads beyond the cap, so that the connections above it get their 503 at once.
    static constexpr std::size_t kRefusingThreads = 8;

    // Called as the accept loop starts, the socket bound and listening.
    httplib::TaskQueue* StartServing();
    bool process_and_close_socket(socket_t sock) override;
    bool ServeRequests(DeadlineStream& stream);
    // The TLS session of the connection, handshake done; null for plain HTTP
    // and when the handshake failed (failed is then set).
    ssl_st* Handshake(socket_t sock, bool& failed);

    Limits limits_;
    std::atomic<std::size_t> active_{0};
};

using GuardedServer = Guarded<httplib::Server>;
using GuardedTlsServer = Guarded<httplib::SSLServer>;
