#pragma once
// The HTTP server with the limits every connection meets before any route:
// at most maxConnections served at once (the next ones get a 503 and are
// closed), the request line and headers within headerDeadline of the
// connection (or of the previous request's end), the body and the answer
// within answerDeadline after that, and bodies above maxBodyBytes refused
// with 413. A slow or silent peer holds a worker for seconds, not for as long
// as it likes. Keep-alive counts and timeouts set on the server still apply.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

class GuardedServer : public httplib::Server {
public:
    struct Limits {
        std::size_t maxConnections = 256;
        std::size_t maxBodyBytes = 64 * 1024;
        std::chrono::milliseconds headerDeadline{3000};
        std::chrono::milliseconds answerDeadline{30000};
    };

    explicit GuardedServer(Limits limits);
    GuardedServer() : GuardedServer(Limits{}) {}

    const Limits& limits() const { return limits_; }

    // The request this thread is reading has its headers: the rest of it gets
    // the answer deadline. Called from the pre-routing handler.
    void HeadersRead();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool ServeRequests(class DeadlineStream& stream);

    Limits limits_;
    std::atomic<std::size_t> active_{0};
};
