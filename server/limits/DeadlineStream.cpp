#include "limits/DeadlineStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <cstring>

namespace {

void Describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

DeadlineStream*& DeadlineStream::Serving() {
    thread_local DeadlineStream* serving = nullptr;
    return serving;
}

void DeadlineStream::HeadersRead() {
    if (DeadlineStream* stream = Serving()) stream->SetDeadline(Clock::now() + stream->answerDeadline_);
}

bool DeadlineStream::Poll(short events, std::chrono::milliseconds timeout) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    if (deadline_ != Clock::time_point::max()) timeout = std::min(timeout, left);
    if (timeout.count() <= 0) return false;
    pollfd wait{sock_, events, 0};
    return ::poll(&wait, 1, static_cast<int>(timeout.count())) > 0 && (wait.revents & (events | POLLHUP)) != 0;
}

bool DeadlineStream::WaitForRequest(std::chrono::milliseconds wait) {
    return begin_ < end_ || (tls_ && SSL_pending(tls_) > 0) || Poll(POLLIN, wait);
}

bool DeadlineStream::is_readable() const {
    return begin_ < end_ || (tls_ && SSL_pending(tls_) > 0) || Poll(POLLIN, readTimeout_);
}

ssize_t DeadlineStream::Receive(char* into, size_t size) {
    if (!tls_) return ::recv(sock_, into, size, 0);
    const int got = SSL_read(tls_, into, static_cast<int>(size));
    return got > 0 ? got : -1;
}

bool DeadlineStream::is_writable() const { return Poll(POLLOUT, writeTimeout_); }

ssize_t DeadlineStream::read(char* ptr, size_t size) {
    if (begin_ == end_) {
        if (!is_readable()) return -1;
        const ssize_t got = Receive(buffer_, sizeof buffer_);
        if (got <= 0) return got;
        begin_ = 0;
        end_ = static_cast<size_t>(got);
    }
    const size_t count = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    if (tls_) {
        const int sent = SSL_write(tls_, ptr, static_cast<int>(size));
        return sent > 0 ? sent : -1;
    }
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
}

void DeadlineStream::LearnAddresses() {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        Describe(address, remoteIp_, remotePort_);
    address = {};
    length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        Describe(address, localIp_, localPort_);
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = remoteIp_;
    port = remotePort_;
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip = localIp_;
    port = localPort_;
}
