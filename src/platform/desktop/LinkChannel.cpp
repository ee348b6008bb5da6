#include "platform/desktop/LinkChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/Log.h"
#include "platform/Crypto.h"

namespace platform {

namespace {

// The running game reads on its main thread: a sender gets this long to say its line.
constexpr int kReadWaitMs = 250;
// The second start waits this long for the running game (busy loading a screen, say) to take the link.
constexpr int kAnswerWaitMs = 5000;
constexpr std::string_view kPrefix = "brindlewick://";

std::optional<sockaddr_un> AddressOf(const std::filesystem::path& socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = socket.string();
    if (text.empty() || text.size() >= sizeof(address.sun_path)) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// Whether the process at the other end runs as this same user.
bool SameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == geteuid();
}

// A connected socket, or -1 with errno saying why.
int Connect(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

bool WaitFor(int fd, short events, int milliseconds) {
    pollfd wanted{fd, events, 0};
    return poll(&wanted, 1, milliseconds) == 1 && (wanted.revents & events) != 0;
}

bool SendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        if (!WaitFor(fd, POLLOUT, kReadWaitMs)) return false;
        const ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Up to the first newline; nothing on a timeout, a close or a line longer than limit.
std::optional<std::string> ReceiveLine(int fd, std::size_t limit, int milliseconds) {
    std::string line;
    char buffer[512];
    while (line.size() <= limit) {
        if (!WaitFor(fd, POLLIN, milliseconds)) return std::nullopt;
        const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) return std::nullopt;
        line.append(buffer, static_cast<std::size_t>(got));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line.size() <= limit ? std::optional<std::string>(line) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ino_t> SocketFileAt(const std::filesystem::path& socket) {
    struct stat status {};
    if (lstat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
    return status.st_ino;
}

} // namespace

LinkChannel::~LinkChannel() {
    if (!listening()) return;
    close(listenFd_);
    // Only our own socket file goes; a later game may have taken the name meanwhile.
    if (SocketFileAt(socket_) == socketFile_) unlink(socket_.c_str());
}

std::optional<std::filesystem::path> LinkChannel::PathFor(const std::filesystem::path& dataFolder) {
    if (dataFolder.empty()) return std::nullopt;
    const auto beside = dataFolder / "links.sock";
    if (AddressOf(beside)) return beside;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::nullopt;
    const auto digest = Sha256(std::filesystem::absolute(dataFolder).lexically_normal().string());
    if (!digest) return std::nullopt;
    return std::filesystem::path(runtime) / ("brindlewick-" + ToHex(*digest).substr(0, 16) + ".sock");
}

bool LinkChannel::IsGameLink(const std::string& text) {
    if (text.size() > kLongestLink || text.rfind(kPrefix, 0) != 0) return false;
    for (const unsigned char c : text)
        if (c <= ' ' || c >= 0x7f) return false;
    return true;
}

LinkChannel::Handed LinkChannel::HandOver(const std::filesystem::path& socket, const std::string& link) {
    const auto address = AddressOf(socket);
    if (!address) return Handed::NoGameRunning;
    const int fd = Connect(*address);
    if (fd < 0) return Handed::NoGameRunning;
    // The link may carry a login's one-time code: it goes to a game of this same user only.
    Handed handed = Handed::Refused;
    if (IsGameLink(link) && SameUser(fd) && SendAll(fd, link + "\n") &&
        ReceiveLine(fd, 16, kAnswerWaitMs) == std::optional<std::string>("ok"))
        handed = Handed::Delivered;
    close(fd);
    return handed;
}

bool LinkChannel::Listen(const std::filesystem::path& socket) {
    const auto address = AddressOf(socket);
    if (listening() || !address) return listening();
    if (const int live = Connect(*address); live >= 0) {
        close(live);
        return false; // another game holds the channel
    }
    // A socket file nobody answers on is left from a game that ended without closing it.
    if (errno == ECONNREFUSED && SocketFileAt(socket)) unlink(socket.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0 &&
                       chmod(socket.c_str(), 0600) == 0 && listen(fd, 8) == 0;
    const auto file = SocketFileAt(socket);
    if (!bound || !file) {
        engine::Log::Warning("links cannot reach this game while it runs: " + socket.string() + ": " +
                             std::strerror(errno));
        close(fd);
        return false;
    }
    listenFd_ = fd;
    socket_ = socket;
    socketFile_ = *file;
    return true;
}

std::vector<std::string> LinkChannel::TakeArrived() {
    std::vector<std::string> links;
    if (!listening()) return links;
    for (int client; (client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        if (auto link = ReadLink(client)) {
            SendAll(client, "ok\n");
            links.push_back(std::move(*link));
        }
        close(client);
    }
    return links;
}

std::optional<std::string> LinkChannel::ReadLink(int client) const {
    if (!SameUser(client)) {
        engine::Log::Warning("a link from another user was turned away");
        return std::nullopt;
    }
    auto line = ReceiveLine(client, kLongestLink, kReadWaitMs);
    if (!line || !IsGameLink(*line)) {
        engine::Log::Warning("something that is not a brindlewick:// link came on the link channel; ignored");
        return std::nullopt;
    }
    return line;
}

} // namespace platform
