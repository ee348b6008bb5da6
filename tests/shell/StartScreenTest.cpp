// The start screen as the game loads it: the connectivity check with its
// "No Internet" panel and retry button, and the privacy consent.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "engine/Clock.h"
#include "engine/Harness.h"
#include "engine/Text.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "shell/CheckInternetConnection.h"
#include "shell/PrivacyPanel.h"
#include "shell/StartDemoStandIn.h"

using platform::HttpMethod;

namespace {

constexpr const char* kProbe = "https://127.0.0.1:48620/";

class StartScreenTest : public ::testing::Test {
protected:
    // The fake client's worlds read a hand-moved clock, so the start-up grace passes when the test says.
    void Start(std::shared_ptr<platform::HttpClient> client, std::shared_ptr<engine::Clock> worldClock = {}) {
        harness =
            std::make_unique<engine::Harness>(engine::WorldOptions{BW_CONTENT_DIR, 0x5eed, std::move(worldClock)});
        harness->world().ProvideService<platform::Preferences>(prefs);
        harness->world().ProvideService<platform::HttpClient>(client);
        harness->beforeFrame = [client] { client->Poll(); };
        auto loaded = harness->LoadScene("Start");
        ASSERT_TRUE(loaded) << loaded.error();
    }
    void StartWithFake() { Start(http, clock); }
    // The start-up probe that found nothing listening is sent again, a second apart, for a few seconds.
    void PassTheStartGrace() {
        for (int second = 0; second < 6; ++second) {
            clock->Advance(std::chrono::seconds(1));
            harness->Frames(2);
        }
    }
    bool Shown(const char* path) { return harness->world().Find(path) != nullptr; }
    // What the player sees of the check: the main menu, or the "No Internet" panel with its retry button.
    void ExpectConnected(bool connected) {
        EXPECT_EQ(Shown("Canvas/Panel"), connected);
        EXPECT_EQ(Shown("Canvas/NoInternet"), !connected);
        EXPECT_EQ(Shown("Canvas/NoInternet/Retry"), !connected);
        EXPECT_EQ(Shown("Canvas/NoInternet/Message"), !connected);
    }

    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::unique_ptr<engine::Harness> harness;
};

TEST_F(StartScreenTest, TheProbeDecidesBetweenMenuAndNoInternet) {
    struct Case {
        const char* name;
        int status; // 0: no server answers
        bool connected;
        const char* line;
    };
    const Case cases[] = {
        {"probe page served", 200, true, "Connected To Internet"},
        {"server error", 503, false, "No Internet"},
        {"nothing listening", 0, false, "No Internet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http = std::make_shared<platform::FakeHttpClient>();
        if (c.status == 0) http->FailConnection(HttpMethod::Get, kProbe);
        else http->Reply(HttpMethod::Get, kProbe, c.status, "<html>brindlewick</html>");
        StartWithFake();
        harness->Frames(3);
        PassTheStartGrace();
        ExpectConnected(c.connected);
        EXPECT_EQ(harness->log().Count(c.line), 1u);
    }
}

// Services started together with the game come up a moment after it: the
// start-up probe is sent again until they answer, and "No Internet" never shows.
TEST_F(StartScreenTest, ServicesThatComeUpJustAfterTheGameAreFoundWithoutRetry) {
    http->FailConnection(HttpMethod::Get, kProbe);
    http->FailConnection(HttpMethod::Get, kProbe);
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frames(3);
    EXPECT_TRUE(CheckInternetConnection::instance()->checking());
    EXPECT_FALSE(Shown("Canvas/NoInternet"));
    PassTheStartGrace();
    ExpectConnected(true);
    EXPECT_FALSE(harness->log().Contains("No Internet"));
}

TEST_F(StartScreenTest, RetryHidesTheMessageAtOnceAndChecksAgain) {
    http->FailConnection(HttpMethod::Get, kProbe);
    StartWithFake();
    harness->Frames(3);
    PassTheStartGrace();
    ExpectConnected(false);

    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    harness->beforeFrame = nullptr; // hold the answer back to see the moment of the press
    CheckInternetConnection::instance()->TryAgain();
    EXPECT_FALSE(Shown("Canvas/NoInternet/Message"));
    EXPECT_TRUE(Shown("Canvas/NoInternet/Retry"));
    harness->beforeFrame = [this] { http->Poll(); };
    harness->Frames(3);
    ExpectConnected(true);
    EXPECT_TRUE(harness->log().Contains("Connected To Internet"));
}

TEST_F(StartScreenTest, TheRetryButtonOfTheLayoutRunsTheCheck) {
    for (int i = 0; i < 6; ++i) http->FailConnection(HttpMethod::Get, kProbe);
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frames(3);
    PassTheStartGrace();
    ASSERT_TRUE(harness->TapObject("Canvas/NoInternet/Retry"));
    harness->Frames(3);
    ExpectConnected(true);
}

// The probe over the real HTTP client, against a page served on loopback.
class LoopbackProbe {
public:
    LoopbackProbe() {
        server_.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html>brindlewick</html>", "text/html");
        });
        server_.set_keep_alive_max_count(1); // no connection outlives its request, so a stop is a stop
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackProbe() { Stop(); }
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(StartScreenTest, TheRealClientPassesWhileThePageIsServedAndFailsOnceItStops) {
    auto created = platform::CurlHttpClient::Create();
    ASSERT_TRUE(created) << created.error();
    std::shared_ptr<platform::HttpClient> curl = std::move(created).value();
    LoopbackProbe page;
    Start(curl);
    auto* check = CheckInternetConnection::instance();
    ASSERT_NE(check, nullptr);
    // The scene's own probe (to the default address) may or may not find a server; point it here and retry.
    // Real sockets answer in real time: frames are stepped until the answer is in, however long a busy machine takes.
    auto answered = [&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (check->checking()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            harness->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    harness->Frame();
    ASSERT_TRUE(answered());
    check->probeAddress = page.Url();
    check->TryAgain();
    ASSERT_TRUE(answered());
    ExpectConnected(true);

    page.Stop();
    check->TryAgain();
    ASSERT_TRUE(answered());
    ExpectConnected(false);
}

TEST_F(StartScreenTest, ConsentIsAskedOnceAndRemembered) {
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frame();
    EXPECT_TRUE(Shown("Canvas/Privacy")) << "a first start asks";
    EXPECT_TRUE(prefs->HasKey("privacy"));
    EXPECT_EQ(prefs->GetInt("privacy", -1), 0);

    // Shown once and not accepted: the panel keeps its place in the layout (hidden).
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frame();
    EXPECT_FALSE(Shown("Canvas/Privacy"));

    PrivacyPanel* panel = harness->world().FindObjectOfType<PrivacyPanel>();
    ASSERT_NE(panel, nullptr);
    panel->AcceptTerms();
    EXPECT_EQ(prefs->GetInt("privacy"), 1);
    EXPECT_EQ(panel->privacyValue, 1);
}

TEST_F(StartScreenTest, AcceptingOpensTheNextScreenOrSaysWhyItCannot) {
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frame();
    ASSERT_TRUE(Shown("Canvas/Privacy"));
    ASSERT_TRUE(harness->TapObject("Canvas/Privacy/Accept"));
    harness->Frames(2);
    EXPECT_EQ(prefs->GetInt("privacy"), 1);
    if (harness->world().sceneCountInBuildSettings() > 2) {
        EXPECT_EQ(harness->world().activeSceneBuildIndex(), 2);
    } else {
        EXPECT_EQ(harness->world().activeSceneName(), "Start");
        EXPECT_TRUE(harness->log().Contains("privacy accepted, but there is no screen at build index 2 to open yet"));
    }
}

TEST_F(StartScreenTest, AnAcceptedConsentIsNotAskedAgain) {
    prefs->SetInt("privacy", 1);
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frame();
    EXPECT_FALSE(Shown("Canvas/Privacy"));
}

} // namespace

namespace {

// A returning player (consent stored) gets from Play to the home screen, and
// the start screen counts the stars kept; before the consent, Play asks for it.
TEST_F(StartScreenTest, PlayOpensTheHomeScreenOnceConsentIsStored) {
    prefs->SetInt(PrivacyPanel::kKey, 1);
    prefs->SetInt("Level.001.StarsCount", 3);
    prefs->SetInt("Level.002.StarsCount", 2);
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frames(3);
    EXPECT_FALSE(Shown("Canvas/Privacy")) << "consent is asked on the first start only";
    auto* stars = harness->world().Find("Canvas/Panel/Rewards/Stars/Count");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->GetComponent<engine::Text>()->text, "5");
    ASSERT_TRUE(harness->TapObject("Canvas/Panel/Play"));
    EXPECT_EQ(harness->world().activeSceneName(), harness->world().SceneNameAt(2));
}

TEST_F(StartScreenTest, PlayBeforeTheConsentShowsTheConsent) {
    prefs->SetInt(PrivacyPanel::kKey, 0); // shown once, not accepted: the layout hides the panel
    http->Reply(HttpMethod::Get, kProbe, 200, "ok");
    StartWithFake();
    harness->Frames(3);
    ASSERT_FALSE(Shown("Canvas/Privacy"));
    ASSERT_TRUE(harness->TapObject("Canvas/Panel/Play"));
    EXPECT_EQ(harness->world().activeSceneName(), "Start");
    EXPECT_TRUE(Shown("Canvas/Privacy"));
}

} // namespace
