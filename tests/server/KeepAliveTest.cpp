// One kept-alive connection to the local services serves request after
// request (more than the five the HTTP library allows by default), with each
// reply arriving whole before the next request goes out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "ServerProcess.h"

namespace {

class Connection {
public:
    explicit Connection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval limit{10, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { close(fd_); }
    bool connected() const { return connected_; }

    // Sends one GET and reads its reply; the reply's head, or "" when the connection ended.
    std::string Get(const std::string& path) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
        if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return {};
        while (true) {
            const auto end = buffer_.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t length = ContentLength(buffer_.substr(0, end));
                if (buffer_.size() >= end + 4 + length) {
                    std::string head = buffer_.substr(0, end);
                    buffer_.erase(0, end + 4 + length);
                    return head;
                }
            }
            char chunk[4096];
            const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return {};
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    static std::size_t ContentLength(const std::string& head) {
        const auto at = head.find("Content-Length: ");
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
    }

    int fd_;
    bool connected_ = false;
    std::string buffer_;
};

TEST(LocalServicesConnections, OneKeptAliveConnectionServesManyRequests) {
    ServerProcess server{"LocalTestKey0123456789abcdefgh"};
    ASSERT_TRUE(server.running()) << "brindlewick-server did not start";
    Connection connection(server.port());
    ASSERT_TRUE(connection.connected());
    for (int i = 0; i < 50; ++i) {
        const std::string head = connection.Get("/time");
        ASSERT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << "request " << i + 1 << " got: " << head;
        EXPECT_EQ(head.find("Connection: close"), std::string::npos) << "request " << i + 1;
    }
}

} // namespace
