#pragma once
// One connection's socket (plain, or TLS over it) as the HTTP server reads
// and writes it, with a deadline for the whole of the current request on top
// of the per-read timeout: once it has passed every read fails and the
// connection ends.
#include <httplib.h>

#include <chrono>
#include <string>

struct ssl_st;

class DeadlineStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineStream(socket_t sock, ssl_st* tls, std::chrono::milliseconds readTimeout,
                   std::chrono::milliseconds writeTimeout, std::chrono::milliseconds answerDeadline)
        : sock_(sock),
          tls_(tls),
          readTimeout_(readTimeout),
          writeTimeout_(writeTimeout),
          answerDeadline_(answerDeadline) {
        LearnAddresses();
    }

    void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    // The stream this thread serves now, if any.
    static DeadlineStream*& Serving();
    // The request being read has its headers: the rest gets the answer deadline.
    static void HeadersRead();
    // Waits up to `wait` for the next request's first byte.
    bool WaitForRequest(std::chrono::milliseconds wait);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }
    // The TLS session; null for plain HTTP.
    ssl_st* tls() const { return tls_; }

private:
    // Both ends' addresses, asked once a connection rather than for every request on it.
    void LearnAddresses();
    bool Poll(short events, std::chrono::milliseconds timeout) const;

    ssize_t Receive(char* into, size_t size);

    socket_t sock_;
    ssl_st* tls_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
    std::chrono::milliseconds answerDeadline_;
    Clock::time_point deadline_ = Clock::time_point::max();
    std::string remoteIp_;
    std::string localIp_;
    int remotePort_ = 0;
    int localPort_ = 0;
    char buffer_[4096];
    size_t begin_ = 0;
    size_t end_ = 0;
};
