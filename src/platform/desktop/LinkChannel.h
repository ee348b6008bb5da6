#pragma once
// The way a brindlewick:// link reaches a game that is already running: the
// running game listens on a local socket beside its data, and a second start
// with a link hands the link over there and ends. Only the same user gets
// through, both ways: the socket is the user's own (0600, in the user's own
// folder) and each end checks the other's user id before anything is read or
// sent, since a link can carry a login's one-time code.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class LinkChannel {
public:
    enum class Handed { Delivered, NoGameRunning, Refused };
    static constexpr std::size_t kLongestLink = 4096;

    LinkChannel() = default;
    ~LinkChannel();
    LinkChannel(const LinkChannel&) = delete;
    LinkChannel& operator=(const LinkChannel&) = delete;

    // The channel of the game keeping its data in this folder (beside it, or in
    // the user's runtime folder when that path is too long for a socket).
    static std::optional<std::filesystem::path> PathFor(const std::filesystem::path& dataFolder);
    // A game's own link: "brindlewick://", printable, not too long.
    static bool IsGameLink(const std::string& text);

    // A second start: hands the link to the game listening on socket.
    static Handed HandOver(const std::filesystem::path& socket, const std::string& link);

    // The running game: true when it listens; false when another live game
    // holds the channel or the socket could not be made.
    bool Listen(const std::filesystem::path& socket);
    bool listening() const { return listenFd_ >= 0; }
    // The links handed over since the last call; run on the main thread, never waits long.
    std::vector<std::string> TakeArrived();

private:
    std::optional<std::string> ReadLink(int client) const;

    int listenFd_ = -1;
    std::filesystem::path socket_;
    ino_t socketFile_ = 0; // the socket file this channel made, so only that one is removed
};

} // namespace platform
