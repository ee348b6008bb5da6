// The desktop sign-in's loopback redirect: it listens on 127.0.0.1 only, takes
// the first answer that carries the sign-in's state, and turns the rest away.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/oidc/LoopbackListener.h"

namespace {

// Asks up to 200 times with 10 ms between, so about two seconds, and then gives up with nullopt.
// The browser may have its response before the answer can be seen on this thread.
std::optional<platform::LoopbackListener::Query> WaitForAnswer(platform::LoopbackListener& listener) {
    for (int i = 0; i < 200; ++i) {
        if (auto answer = listener.Answer()) return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(LoopbackListenerTest, OnlyTheAnswerWithTheSignInsStateIsTaken) {
    platform::LoopbackListener listener;
    const std::string redirect = listener.Start("/callback", "state-1");
    ASSERT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u) << redirect;
    const auto portEnd = redirect.find('/', 17);
    httplib::Client browser(redirect.substr(0, portEnd));

    auto wrong = browser.Get("/callback?code=stolen&state=guess");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 400);
    auto elsewhere = browser.Get("/other?code=c&state=state-1");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
    // Refused requests must not use up the listener's single answer.
    EXPECT_FALSE(listener.Answer()) << "still waiting";

    auto right = browser.Get("/callback?code=the-code&state=state-1&iss=http%3A%2F%2F127.0.0.1%3A1%2Fid");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 200);
    auto answer = WaitForAnswer(listener);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->at("code"), "the-code");
    // The query values arrive percent-decoded.
    EXPECT_EQ(answer->at("iss"), "http://127.0.0.1:1/id");
    // A false result means no HTTP response came at all, unlike the 400 and 404 above.
    EXPECT_FALSE(browser.Get("/callback?code=again&state=state-1")) << "the listener is gone after its answer";
}

} // namespace
