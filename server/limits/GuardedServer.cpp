#include "limits/GuardedServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <thread>
#include <type_traits>

#include "limits/ConnectionThreads.h"
#include "limits/DeadlineStream.h"

namespace {

constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

std::chrono::milliseconds Duration(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

// The server side of a TLS handshake, given up at the deadline.
SSL* AcceptTls(SSL_CTX* context, socket_t sock, std::chrono::steady_clock::time_point deadline) {
    SSL* tls = SSL_new(context);
    if (!tls) return nullptr;
    SSL_set_fd(tls, sock);
    const int flags = ::fcntl(sock, F_GETFL);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    int accepted = 0;
    while ((accepted = SSL_accept(tls)) != 1) {
        const int wanted = SSL_get_error(tls, accepted);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if ((wanted != SSL_ERROR_WANT_READ && wanted != SSL_ERROR_WANT_WRITE) || left.count() <= 0) break;
        pollfd wait{sock, static_cast<short>(wanted == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
    }
    ::fcntl(sock, F_SETFL, flags);
    if (accepted == 1) return tls;
    SSL_free(tls);
    return nullptr;
}

} // namespace

template <class Base>
httplib::TaskQueue* Guarded<Base>::StartServing() {
    // Listening again on a listening socket only changes its queue's length.
    [[maybe_unused]] const int widened = ::listen(this->svr_sock_, limits_.listenBacklog);
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return new ConnectionThreads(cores, limits_.maxConnections + kRefusingThreads);
}

template <class Base>
ssl_st* Guarded<Base>::Handshake(socket_t sock, bool& failed) {
    failed = false;
    if constexpr (std::is_same_v<Base, httplib::SSLServer>) {
        SSL* tls = AcceptTls(this->ssl_context(), sock, std::chrono::steady_clock::now() + limits_.headerDeadline);
        failed = tls == nullptr;
        return tls;
    }
    return nullptr;
}

template <class Base>
bool Guarded<Base>::process_and_close_socket(socket_t sock) {
    bool served = false;
    bool failed = false;
    // Small answers go out at once instead of waiting for the peer's ACK.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    if (active_.fetch_add(1) >= limits_.maxConnections) {
        [[maybe_unused]] auto sent = ::send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
    } else if (SSL* tls = Handshake(sock, failed); !failed) {
        DeadlineStream stream(sock, tls, Duration(this->read_timeout_sec_, this->read_timeout_usec_),
                              Duration(this->write_timeout_sec_, this->write_timeout_usec_), limits_.answerDeadline);
        DeadlineStream::Serving() = &stream;
        served = ServeRequests(stream);
        DeadlineStream::Serving() = nullptr;
        if (tls) {
            SSL_shutdown(tls);
            SSL_free(tls);
        }
    }
    active_.fetch_sub(1);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

// Keep-alive as the server is set: up to keep_alive_max_count_ requests, each
// next one within keep_alive_timeout_sec_, each with its own deadlines.
template <class Base>
bool Guarded<Base>::ServeRequests(DeadlineStream& stream) {
    bool served = false;
    auto wait = limits_.headerDeadline;
    for (size_t left = this->keep_alive_max_count_; left > 0 && this->svr_sock_ != INVALID_SOCKET; --left) {
        stream.SetDeadline(DeadlineStream::Clock::time_point::max());
        if (!stream.WaitForRequest(wait)) break;
        stream.SetDeadline(DeadlineStream::Clock::now() + limits_.headerDeadline);
        bool closed = false;
        // A route can tell an HTTPS request by its session, as the plain SSLServer lets it.
        served = this->process_request(stream, left == 1, closed,
                                       [&stream](httplib::Request& req) { req.ssl = stream.tls(); });
        if (!served || closed) break;
        wait = std::chrono::seconds(this->keep_alive_timeout_sec_);
    }
    return served;
}

template class Guarded<httplib::Server>;
template class Guarded<httplib::SSLServer>;
