// The link channel between a second start of the game and the game already
// running: links get through once, only links, and only to a live game.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "TempFolder.h"
#include "platform/desktop/LinkChannel.h"

namespace {

using platform::LinkChannel;
using namespace std::chrono_literals;

// The one link that must get through. The refused links in OnlyTheGamesOwnLinksGetThrough differ
// from it by scheme, by a space or by length.
const std::string kLink = "brindlewick://zbd/callback?code=abc&state=0f0e";

// The second start hands over on its own thread while this one polls the
// channel, as the running game does once a frame.
LinkChannel::Handed HandOverWhilePolling(LinkChannel& running, const std::filesystem::path& socket,
                                         const std::string& link, std::vector<std::string>& arrived) {
    // The async policy matters: a deferred call would never become ready, and the polling loop
    // would spin forever. Capturing by reference is fine because the future is finished before
    // this function returns.
    auto handed = std::async(std::launch::async, [&] { return LinkChannel::HandOver(socket, link); });
    // No last poll follows once the hand-over is ready. The callers' checks on arrived therefore
    // hold only if TakeArrived has returned the link before HandOver reports Delivered.
    while (handed.wait_for(5ms) != std::future_status::ready)
        for (auto& taken : running.TakeArrived()) arrived.push_back(taken);
    return handed.get();
}

// Writes raw bytes to the channel, as a program other than the game might.
void SendRaw(const std::filesystem::path& socket, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE, which
    // would end the whole test program.
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // Ending the write side gives the reader an end of file, so a line without its newline is seen
    // as unfinished rather than still on its way.
    shutdown(fd, SHUT_WR);
    close(fd);
}

TEST(LinkChannel, ALinkFromASecondStartReachesTheRunningGameOnce) {
    TempFolder data;
    const auto socket = LinkChannel::PathFor(data.path());
    ASSERT_TRUE(socket);
    EXPECT_EQ(*socket, data / "links.sock");
    LinkChannel running;
    ASSERT_TRUE(running.Listen(*socket));
    EXPECT_EQ(TempFolder::Mode(*socket), 0600u) << "the user's own socket";
    std::vector<std::string> arrived;
    EXPECT_EQ(HandOverWhilePolling(running, *socket, kLink, arrived), LinkChannel::Handed::Delivered);
    // Comparing with a one-element list catches a doubled link as well as a lost one.
    EXPECT_EQ(arrived, std::vector<std::string>{kLink});
    EXPECT_TRUE(running.TakeArrived().empty());
}

TEST(LinkChannel, WithNoGameRunningTheStartRunsTheGameItself) {
    TempFolder data;
    const auto socket = data / "links.sock";
    EXPECT_EQ(LinkChannel::HandOver(socket, kLink), LinkChannel::Handed::NoGameRunning);
    // A socket file left by a game that ended without closing it: nobody answers there.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());
    // Binding creates the socket file and closing does not remove it. As nothing listens behind
    // it, the file exists but a connection is refused.
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(stale);
    EXPECT_EQ(LinkChannel::HandOver(socket, kLink), LinkChannel::Handed::NoGameRunning);
    LinkChannel running;
    EXPECT_TRUE(running.Listen(socket)) << "the left-over file is taken over";
}

TEST(LinkChannel, ASecondGameLeavesTheChannelToTheFirstUntilItEnds) {
    TempFolder data;
    const auto socket = data / "links.sock";
    // Held by pointer so that the first channel can be ended in mid-test while the second lives
    // on.
    auto first = std::make_unique<LinkChannel>();
    ASSERT_TRUE(first->Listen(socket));
    LinkChannel second;
    EXPECT_FALSE(second.Listen(socket));
    EXPECT_TRUE(std::filesystem::exists(socket)) << "the first game's socket is untouched";
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(socket)) << "a game that ends removes its socket";
    // The object whose Listen failed can try again once the path is free.
    EXPECT_TRUE(second.Listen(socket));
}

TEST(LinkChannel, OnlyTheGamesOwnLinksGetThrough) {
    TempFolder data;
    const auto socket = data / "links.sock";
    LinkChannel running;
    ASSERT_TRUE(running.Listen(socket));
    // The last of these is too long whatever the limit: the 14 characters of the scheme come on
    // top of kLongestLink. Nothing polls the channel here, so Refused must come back without a
    // TakeArrived.
    for (const std::string& notALink : {std::string("https://example.com/"), std::string("brindlewick://a b"),
                                        "brindlewick://" + std::string(LinkChannel::kLongestLink, 'x')})
        EXPECT_EQ(LinkChannel::HandOver(socket, notALink), LinkChannel::Handed::Refused) << notALink;
    for (const std::string& raw : {std::string("file:///etc/passwd\n"), std::string("brindlewick://no-newline"),
                                   std::string(LinkChannel::kLongestLink + 600, 'b') + "\n"})
        SendRaw(socket, raw);
    // An absence cannot be waited for, so the junk gets 50 ms to come through before the check.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(running.TakeArrived().empty());
    std::vector<std::string> arrived;
    EXPECT_EQ(HandOverWhilePolling(running, socket, kLink, arrived), LinkChannel::Handed::Delivered)
        << "the channel still works after the junk";
    EXPECT_EQ(arrived, std::vector<std::string>{kLink});
}

TEST(LinkChannel, ADataFolderTooDeepForASocketUsesTheUsersRuntimeFolder) {
    TempFolder runtime;
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // A copy, because changing the variable can invalidate the pointer getenv returned.
    const std::string kept = before ? before : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // The folder name alone, 120 characters, is longer than the 108 bytes Linux allows for a
    // socket path.
    const auto deep = runtime / std::string(120, 'd');
    const auto socket = LinkChannel::PathFor(deep);
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->parent_path(), runtime.path());
    EXPECT_EQ(LinkChannel::PathFor(deep), socket) << "the same folder, the same channel";
    // Folders that share the runtime folder must still get separate sockets, so the name has to
    // depend on the whole data folder.
    EXPECT_NE(LinkChannel::PathFor(runtime / std::string(121, 'd')), socket);
    unsetenv("XDG_RUNTIME_DIR");
    // With neither place usable there is no path at all, and callers must check for that.
    EXPECT_FALSE(LinkChannel::PathFor(deep));
    if (before) setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
}

} // namespace
