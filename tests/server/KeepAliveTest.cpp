// One kept-alive connection to the local services serves request after
// request (more than the five the HTTP library allows by default), with each
// reply arriving whole before the next request goes out; and as many
// kept-alive clients as the connection cap are all served at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "limits/GuardedServer.h"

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
    // False once the server has closed its end.
    bool open() const {
        char byte;
        return recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    // Sends one GET and reads its reply; the reply's head, or "" when the connection ended.
    std::string Get(const std::string& path) { return Send(path) ? Receive() : std::string(); }

    bool Send(const std::string& path) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
        return send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    }

    // The next reply's head, or "" when the connection ended.
    std::string Receive() {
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

// A fixed pool of request threads serves its first clients and leaves the
// others waiting until those clients' keep-alive runs out and they are
// closed: the later clients are answered only seconds later, after the
// earlier ones were cut.
TEST(LocalServicesConnections, AsManyKeptAliveClientsAsTheCapAreAllAnsweredBeforeAnyIsClosed) {
    ServerProcess server{"LocalTestKey0123456789abcdefgh"};
    ASSERT_TRUE(server.running()) << "brindlewick-server did not start";
    std::vector<std::unique_ptr<Connection>> clients;
    for (std::size_t i = 0; i < ConnectionLimits{}.maxConnections; ++i) {
        clients.push_back(std::make_unique<Connection>(server.port()));
        ASSERT_TRUE(clients.back()->connected()) << "client " << i + 1;
        ASSERT_TRUE(clients.back()->Send("/time")) << "client " << i + 1;
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const std::string head = clients[i]->Receive();
        ASSERT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << "client " << i + 1 << " got: " << head;
    }
    std::vector<std::size_t> closed;
    for (std::size_t i = 0; i < clients.size(); ++i)
        if (!clients[i]->open()) closed.push_back(i + 1);
    EXPECT_TRUE(closed.empty()) << closed.size() << " clients were closed before the last was answered, the first "
                                << closed.front();
}

} // namespace
