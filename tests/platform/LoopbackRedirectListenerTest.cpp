// The desktop's loopback redirect listener: it listens on 127.0.0.1 only,
// takes every redirect to its path (the payment provider's way back), or, for
// a sign-in, only the answer that carries the sign-in's state.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/loopback/LoopbackRedirectListener.h"

namespace {

using platform::LoopbackRedirectListener;

// Returns the first batch that is not empty, which need not hold everything a test sent; a test
// that expects several redirects has to collect them itself. After 200 tries 10 ms apart, about
// two seconds, it returns an empty list, so callers check the size before indexing.
std::vector<LoopbackRedirectListener::Arrival> WaitForArrivals(LoopbackRedirectListener& listener) {
    for (int i = 0; i < 200; ++i) {
        if (auto arrived = listener.TakeArrivals(); !arrived.empty()) return arrived;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// A query without a state counts as a mismatch, where at() would throw inside the listener's
// filter.
bool StateIs(const LoopbackRedirectListener::Query& query, const std::string& state) {
    const auto found = query.find("state");
    return found != query.end() && found->second == state;
}

TEST(LoopbackRedirectListenerTest, ASignInTakesOnlyTheAnswerWithItsState) {
    LoopbackRedirectListener listener;
    // The filter decides only about requests to the right path: a false from it is answered with
    // 400, while another path gets 404.
    const int port = listener.Listen("/callback", [](const auto& query) { return StateIs(query, "state-1"); });
    ASSERT_GT(port, 0);
    httplib::Client browser("127.0.0.1", port);

    auto wrong = browser.Get("/callback?code=stolen&state=guess");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 400);
    auto elsewhere = browser.Get("/other?code=c&state=state-1");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
    EXPECT_TRUE(listener.TakeArrivals().empty()) << "still waiting";

    auto right = browser.Get("/callback?code=the-code&state=state-1&iss=http%3A%2F%2F127.0.0.1%3A1%2Fid");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 200);
    const auto arrived = WaitForArrivals(listener);
    // Exactly one, so the two refused requests left nothing behind.
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].query.at("code"), "the-code");
    EXPECT_EQ(arrived[0].query.at("iss"), "http://127.0.0.1:1/id");
    listener.Stop();
    EXPECT_FALSE(browser.Get("/callback?code=again&state=state-1")) << "the listener is gone once stopped";
}

TEST(LoopbackRedirectListenerTest, AWayBackTakesEveryRedirectAndKeepsItsPort) {
    LoopbackRedirectListener listener;
    // Without a filter every request to the path is taken, whatever its state.
    const int port = listener.Listen("/zbd-callback");
    ASSERT_GT(port, 0);
    // Listening again on the same path must return the port already open, or an address handed out
    // earlier would stop working.
    EXPECT_EQ(listener.Listen("/zbd-callback"), port) << "a second login waits on the same address";
    httplib::Client browser("127.0.0.1", port);
    ASSERT_TRUE(browser.Get("/zbd-callback?code=c1&state=s1"));
    ASSERT_TRUE(browser.Get("/zbd-callback?code=c2&state=s2"));
    std::vector<std::string> urls;
    // Taking empties the listener, and the two redirects may come in separate batches, so they are
    // gathered until both are here or about two seconds have passed.
    for (int i = 0; i < 200 && urls.size() < 2; ++i) {
        for (auto& url : listener.TakeArrived()) urls.push_back(url);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Each arrival is the full address with its query, in the order the requests were made.
    EXPECT_EQ(urls, (std::vector<std::string>{base + "/zbd-callback?code=c1&state=s1",
                                              base + "/zbd-callback?code=c2&state=s2"}));
}

} // namespace
