// The services over HTTPS: a local authority made on first start, trusted by
// the game's HTTP client exactly when it is named, for 127.0.0.1 and localhost.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "ServerProcess.h"
#include "platform/curl/CurlHttpClient.h"

namespace {

// Runs one GET to its end on a fresh client that trusts the given authority file. Any reply
// counts, whatever its status; an empty result means the client could not be made, the request
// failed or 20 seconds passed. The tests read empty as a refusal, so each first checks that its
// servers are running.
std::optional<platform::HttpResponse> Get(const std::string& url, const std::string& authority) {
    platform::CurlHttpClient::Options options;
    options.caBundleFile = authority;
    auto client = platform::CurlHttpClient::Create(options);
    if (!client) return std::nullopt;
    std::optional<platform::HttpResponse> got;
    client.value()->Send(platform::HttpRequest::Get(url)).Then([&](const platform::HttpResponse& reply) {
        got = reply;
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each wait is given 20 ms, so the deadline is looked at between short waits and a silent
    // server cannot hang the test.
    while (client.value()->Pending() > 0 && std::chrono::steady_clock::now() < giveUp) {
        client.value()->Wait(std::chrono::milliseconds(20));
        client.value()->Poll();
    }
    return got;
}

TEST(Https, TheGameReachesTheServicesThroughTheLocalAuthorityAndOnlyThroughIt) {
    ServerProcess server("HttpsTestKey0123456789abcdefgh", 0, {}, ServerProcess::Transport::Https);
    ASSERT_TRUE(server.running());
    const std::string authority = server.authority().string();
    const std::string port = std::to_string(server.port());
    // The client checks the certificate against the host in the URL, so the address and the name
    // are tried separately.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        auto reply = Get("https://" + host + ":" + port + "/time", authority);
        ASSERT_TRUE(reply) << host;
        EXPECT_EQ(reply->status, 200);
    }
    // The comparison is exact, mode 0600: one extra group or other bit fails it, and so does a
    // missing key file.
    for (const char* key : {"ca-key.pem", "server-key.pem"})
        EXPECT_EQ(std::filesystem::status(server.serverData() / "tls" / key).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << key;
    // The same limits hold over TLS: a body above the cap is refused.
    {
        // Get sends no body and drops the error status, so this request is driven by hand.
        platform::CurlHttpClient::Options options;
        options.caBundleFile = authority;
        auto client = platform::CurlHttpClient::Create(options);
        ASSERT_TRUE(client);
        // Filled by whichever callback runs, so a 413 counts whether the client reports it as a
        // reply or as an error. If neither runs it stays empty and the comparison fails.
        std::optional<int> status;
        client.value()
            ->Send(platform::HttpRequest::Post("https://127.0.0.1:" + port + "/user/login", std::string(1 << 20, 'x')))
            .Then([&](const platform::HttpResponse& reply) { status = reply.status; })
            .Catch([&](const platform::HttpError& error) { status = error.status; });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client.value()->Pending() > 0 && std::chrono::steady_clock::now() < giveUp) {
            client.value()->Wait(std::chrono::milliseconds(20));
            client.value()->Poll();
        }
        EXPECT_EQ(status, 413);
    }
    const char* systemStore = "/etc/ssl/certs/ca-certificates.crt";
    // The same URL answered above with the local authority, so an empty result here comes from the
    // change of trust.
    EXPECT_FALSE(Get("https://127.0.0.1:" + port + "/time", systemStore))
        << "the system's authorities do not vouch for it";
}

// Every data folder makes its own authority: trusting one is trusting it alone,
// so services started elsewhere, with another authority, are refused. And the
// services answer plain http only when started with --plain-http.
TEST(Https, TheGameTrustsTheNamedAuthorityAloneAndPlainHttpIsAskedFor) {
    // Both servers get the same signing key, which leaves the authority as what tells them apart
    // for the client.
    ServerProcess ours("HttpsTestKey0123456789abcdefgh", 0, {}, ServerProcess::Transport::Https);
    ServerProcess other("HttpsTestKey0123456789abcdefgh", 0, {}, ServerProcess::Transport::Https);
    ASSERT_TRUE(ours.running() && other.running());
    const std::string authority = ours.authority().string();
    EXPECT_TRUE(Get(ours.baseUrl() + "time", authority));
    EXPECT_FALSE(Get(other.baseUrl() + "time", authority)) << "another authority's certificate was believed";
    // Plain http is sent to the TLS port itself. Even an error status would come back as a reply
    // and fail this.
    EXPECT_FALSE(Get("http://127.0.0.1:" + std::to_string(ours.port()) + "/time", authority))
        << "the default services answered plain http";

    ServerProcess plain("HttpsTestKey0123456789abcdefgh", 0, {}, ServerProcess::Transport::PlainHttp);
    ASSERT_TRUE(plain.running());
    auto reply = Get(plain.baseUrl() + "time", authority);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(std::filesystem::exists(plain.authority())) << "a plain http server made certificates";
}

} // namespace
