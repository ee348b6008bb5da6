#include "limits/GuardedServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include "limits/DeadlineStream.h"

namespace {

thread_local DeadlineStream* servingStream = nullptr;

constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

std::chrono::milliseconds Duration(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

} // namespace

GuardedServer::GuardedServer(Limits limits) : limits_(limits) { set_payload_max_length(limits_.maxBodyBytes); }

void GuardedServer::HeadersRead() {
    if (servingStream) servingStream->SetDeadline(DeadlineStream::Clock::now() + limits_.answerDeadline);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    bool served = false;
    if (active_.fetch_add(1) < limits_.maxConnections) {
        DeadlineStream stream(sock, Duration(read_timeout_sec_, read_timeout_usec_),
                              Duration(write_timeout_sec_, write_timeout_usec_));
        servingStream = &stream;
        served = ServeRequests(stream);
        servingStream = nullptr;
    } else {
        [[maybe_unused]] auto sent = ::send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL);
    }
    active_.fetch_sub(1);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

// Keep-alive as the server is set: up to keep_alive_max_count_ requests, each
// next one within keep_alive_timeout_sec_, each with its own deadlines.
bool GuardedServer::ServeRequests(DeadlineStream& stream) {
    bool served = false;
    auto wait = limits_.headerDeadline;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        stream.SetDeadline(DeadlineStream::Clock::time_point::max());
        if (!stream.WaitForRequest(wait)) break;
        stream.SetDeadline(DeadlineStream::Clock::now() + limits_.headerDeadline);
        bool closed = false;
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed) break;
        wait = std::chrono::seconds(keep_alive_timeout_sec_);
    }
    return served;
}
