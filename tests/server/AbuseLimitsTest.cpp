// The limits that keep one caller from wearing out the services: password
// guesses, huge bodies, slow sockets, foreign pages and host names, wrong
// methods, and the rules for the data folder and the signing key.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendRoutes.h"
#include "PasswordHasher.h"
#include "ServerProcess.h"
#include "id/GoogleLogin.h"
#include "id/IdentityProvider.h"
#include "limits/GuardedServer.h"
#include "limits/HashWorkers.h"
#include "platform/TempFolder.h"

namespace {

constexpr const char* kKey = "AbuseTestKey0123456789abcdefgh";
const std::string kServer = std::string(BW_BINARY_DIR) + "/brindlewick-server";

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class AbuseLimits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    }
    httplib::Result Login(const std::string& email, const std::string& password) {
        nlohmann::json body = {{"email", email}, {"password", password}, {"loginType", "local"}, {"userToken", ""}};
        return client->Post("/user/login", body.dump(), "application/json");
    }

    ServerProcess server{kKey};
    std::unique_ptr<httplib::Client> client;
};

TEST_F(AbuseLimits, PasswordGuessesOnOneAccountAreThrottledEvenWithTheRightPassword) {
    nlohmann::json account = {{"email", "ann@example.com"}, {"password", "secret5"}, {"referred_by", ""}};
    ASSERT_EQ(client->Post("/user/register", account.dump(), "application/json")->status, 200);
    for (int guess = 0; guess < 10; ++guess)
        EXPECT_EQ(Login("ann@example.com", "guess" + std::to_string(guess))->status, 401);
    auto throttled = Login("ann@example.com", "secret5");
    ASSERT_TRUE(throttled);
    EXPECT_EQ(throttled->status, 429);
    EXPECT_GT(std::atoi(throttled->get_header_value("Retry-After").c_str()), 0);
    EXPECT_EQ(Login("bob@example.com", "whatever")->status, 404) << "other accounts are not held";
}

TEST_F(AbuseLimits, ABodyAboveTheCapIsRefusedWith413) {
    const std::string huge(1 << 20, 'x');
    auto reply = client->Post("/user/login", huge, "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 413);
}

TEST_F(AbuseLimits, ASocketThatDribblesItsHeadersIsCutWhileTheClocksStillAnswer) {
    const int slow = Connect(server.port());
    ASSERT_GE(slow, 0);
    ::send(slow, "GET /time HTTP/1.1\r\n", 20, MSG_NOSIGNAL);
    bool cut = false;
    // One header byte a second never trips a per-read timeout; the header
    // deadline ends it within a few seconds.
    for (int second = 0; second < 10 && !cut; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cut = ::send(slow, "X", 1, MSG_NOSIGNAL) < 0;
        char byte;
        if (!cut && ::recv(slow, &byte, 1, MSG_DONTWAIT) == 0) cut = true;
    }
    ::close(slow);
    EXPECT_TRUE(cut);
    auto time = client->Get("/time");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
}

TEST_F(AbuseLimits, StateChangesFromForeignNamesOrPagesAreRefusedAndWrongMethodsGet405) {
    const std::string body = R"({"email":"ann@example.com"})";
    struct Case {
        httplib::Headers headers;
        int status;
    };
    const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
    const Case cases[] = {
        {{{"Host", "evil.example"}}, 403},
        {{{"Origin", "http://evil.example"}}, 403},
        {{{"Origin", "null"}}, 403},
        {{{"Origin", own}}, 404}, // reaches the route: no such account
        {{}, 404},
    };
    for (const Case& c : cases) {
        auto reply = client->Post("/user/forget", c.headers, body, "application/json");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
    }
    auto wrongMethod = client->Get("/user/register");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405);
    EXPECT_EQ(wrongMethod->get_header_value("Allow"), "POST");
}

TEST(ServerStart, AnExistingDataFolderKeepsItsRightsAndTheKeyIsNeverAnArgument) {
    TempFolder folder;
    const auto data = folder / "data";
    std::filesystem::create_directory(data);
    ::chmod(data.c_str(), 0755);
    const std::string block =
        "'" + kServer + "' block nobody@example.com --data '" + data.string() + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(block.c_str()), 0) << "no such account";
    struct stat info {};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    const std::string withKey = "'" + kServer + "' --signing-key SECRET --port 1 >/dev/null 2>&1";
    EXPECT_NE(std::system(withKey.c_str()), 0);
}

TEST(GuardedServer, ConnectionsBeyondTheCapGetA503) {
    GuardedServer::Limits limits;
    limits.maxConnections = 1;
    GuardedServer server(limits);
    server.Get("/time", [](const httplib::Request&, httplib::Response& res) { res.set_content("now", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int holder = Connect(port); // takes the only place until its header deadline
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    httplib::Client client("127.0.0.1", port);
    auto busy = client.Get("/time");
    ::close(holder);
    server.stop();
    serving.join();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->status, 503);
}

// The library listens with a queue of 5: the rest of a burst of new
// connections is dropped, and each dropped client's first request then waits
// a second for TCP to send it again. The queue holds a burst as large as the cap.
TEST(GuardedServer, TheListeningQueueHoldsABurstAsLargeAsTheCap) {
    struct Listening : GuardedServer {
        int Socket() const { return svr_sock_; }
    };
    Listening server;
    server.Get("/time", [](const httplib::Request&, httplib::Response& res) { res.set_content("now", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    httplib::Client client("127.0.0.1", port);
    auto answered = client.Get("/time"); // the accept loop has begun
    tcp_info info{};
    socklen_t size = sizeof info;
    const bool read = ::getsockopt(server.Socket(), IPPROTO_TCP, TCP_INFO, &info, &size) == 0;
    server.stop();
    serving.join();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(read);
    // A listening socket tells the length of its queue in tcpi_sacked.
    EXPECT_GE(info.tcpi_sacked, server.limits().maxConnections);
}

// An unknown address is checked against a dummy hash, so it takes as long as
// a wrong password and the time of the answer does not tell which it was.
TEST(LoginTiming, AnUnknownAddressCostsOnePasswordCheckLikeAWrongPassword) {
    ASSERT_TRUE(PasswordHasher::Initialise());
    TempFolder folder;
    auto store = ServerStore::Open("", folder.path());
    auto signer = TokenSigner::Open(folder.path());
    ASSERT_TRUE(store && signer);
    BackendRoutes routes(*store, std::move(*signer), ScoreVerifier(kKey), CreditRules(LevelScoreCaps{}));
    httplib::Server server;
    routes.Mount(server);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    httplib::Client client("127.0.0.1", port);
    const std::size_t before = PasswordHasher::Verifications();
    const std::string body = R"({"email":"nobody@example.com","password":"guess","loginType":"local","userToken":""})";
    auto reply = client.Post("/user/login", body, "application/json");
    server.stop();
    serving.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_EQ(reply->body.size(), 39u) << "the reply length the game reads as user not found";
    EXPECT_EQ(PasswordHasher::Verifications() - before, 1u);
}

// A stand-in for a hash that runs until the test lets it end.
struct HeldHash {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::function<int()> Work(int answer) const {
        return [gate = released, answer] {
            gate.wait();
            return answer;
        };
    }
};

TEST(HashWorkers, NoMoreHashesRunThanItsBoundAndEveryCallerGetsItsOwnAnswer) {
    HashWorkers workers(2, 16);
    std::atomic<int> running{0}, most{0};
    std::vector<std::thread> callers;
    std::vector<std::optional<int>> answers(6);
    for (int i = 0; i < 6; ++i)
        callers.emplace_back([&, i] {
            answers[static_cast<std::size_t>(i)] = workers.Run<int>(
                [&running, &most, i] {
                    const int now = ++running;
                    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    --running;
                    return i * 10;
                },
                std::chrono::milliseconds(20000));
        });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(most.load(), 2) << "hashes running at once";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(answers[static_cast<std::size_t>(i)], std::optional<int>(i * 10));
}

// A full queue is answered at once, and a hash whose caller stopped waiting
// before a worker came free is never run.
TEST(HashWorkers, AFullQueueIsRefusedAndAHashNobodyWaitsForIsSkipped) {
    HashWorkers workers(1, 1);
    HeldHash first;
    auto busy = std::async(std::launch::async, [&] { return workers.Run(first.Work(1), std::chrono::seconds(20)); });
    while (workers.Running() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> skippedRan{false};
    const auto gaveUp = workers.Run<int>(
        [&skippedRan] {
            skippedRan = true;
            return 2;
        },
        std::chrono::milliseconds(50));
    EXPECT_FALSE(gaveUp) << "no worker came free in the wait";
    EXPECT_EQ(workers.Waiting(), 0u) << "the hash nobody waits for left the queue";
    HeldHash second;
    auto queued = std::async(std::launch::async, [&] { return workers.Run(second.Work(3), std::chrono::seconds(20)); });
    while (workers.Waiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(workers.Run<int>([] { return 4; }, std::chrono::seconds(20))) << "the queue was full";
    first.release.set_value();
    second.release.set_value();
    EXPECT_EQ(busy.get(), std::optional<int>(1));
    EXPECT_EQ(queued.get(), std::optional<int>(3));
    EXPECT_FALSE(skippedRan) << "a hash nobody waited for any more ran";
}

// A first Google sign-in makes an account and hashes its password: it takes a
// place under the same bound as register, and makes nothing while none is free.
TEST(HashWorkers, AFirstGoogleSignInWaitsForAPlaceLikeRegister) {
    TempFolder folder;
    auto store = ServerStore::Open("", folder.path());
    ASSERT_TRUE(store);
    const IdentityKeys keys = *IdentityKeys::Generate();
    const char* issuer = "https://127.0.0.1:1/id";
    IdentityProvider provider(keys, issuer, "brindlewick-desktop");
    GoogleLogin google(provider.Verifier(), *store);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string token = provider.IssueIdToken("gail@example.com", "n0nce", now);
    AuthThrottle throttle({.hashesAtOnce = 1, .hashWait = std::chrono::milliseconds(20)});
    // Takes the only hash worker until released.
    auto holdTheWorker = [&throttle](const HeldHash& held) {
        auto holder = std::async(std::launch::async, [&throttle, &held] { return throttle.Hash(held.Work(0)); });
        while (throttle.hashes().Running() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return holder;
    };
    {
        HeldHash held;
        auto holder = holdTheWorker(held);
        auto refused = google.Resolve(token, throttle);
        ASSERT_TRUE(std::holds_alternative<ErrorReply>(refused));
        EXPECT_EQ(std::get<ErrorReply>(refused).status, ErrorReplies::kHashesBusy.status);
        EXPECT_FALSE(store->FindByEmail("gail@example.com")) << "an account was made without its hash's place";
        held.release.set_value();
    }
    auto made = google.Resolve(token, throttle);
    ASSERT_TRUE(std::holds_alternative<Account>(made));
    EXPECT_EQ(std::get<Account>(made).email, "gail@example.com");
    // The account is there now: signing in again needs no hash, so a busy worker does not stop it.
    HeldHash held;
    auto holder = holdTheWorker(held);
    EXPECT_TRUE(std::holds_alternative<Account>(google.Resolve(token, throttle)));
    held.release.set_value();
}

} // namespace
