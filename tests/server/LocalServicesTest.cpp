// The game's backend client against the real local services on loopback.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "backend/JsonRecord.h"
#include "backend/LoginSecrets.h"
#include "backend/RestAPI.h"
#include "backend/ScoreOutbox.h"
#include "backend/ScoreSigner.h"
#include "engine/GameObject.h"
#include "engine/Harness.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"

namespace {

// Both sides share this text: the server process gets it through its constructor, and SignedReport
// signs with it. A report refused here was therefore refused for its content, except where a test
// signs with another key on purpose.
constexpr const char* kKey = "LocalTestKey0123456789abcdefgh";

// Uses the wall clock, because the server judges a report's timestamp against real time. A steady
// clock counts from an arbitrary start and would put every report far out of range.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Steps frames while the network does its work, up to a generous real-time limit.
bool RunUntil(engine::Harness& harness, const std::function<bool()>& done) {
    // The steady clock keeps a change of the system time from shortening or stretching the 20
    // seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the first frame, so one that already holds steps no frame at
    // all. A false return means the time ran out, which callers turn into a test failure.
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        // Replies reach the game only from here: the harness's beforeFrame hook polls curl, so
        // nothing arrives while no frame is stepped.
        harness.Frame();
        // The pause leaves processor time to the server process. At 2 ms a frame, the limit allows
        // at most about 10,000 frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// GoogleTest builds a new fixture for each test, so each one starts its own server and no account
// or score carries over. The server is a member and is started before SetUp runs, which is why it
// takes the key as an argument and not from the environment set there.
class LocalServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("BRINDLEWICK_SIGNING_KEY", kKey, 1);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use client
        // without a null check.
        ASSERT_TRUE(server.running()) << "brindlewick-server did not start";
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    }
    // The environment belongs to the whole test process, so a key left behind would reach tests
    // that run later.
    void TearDown() override { ::unsetenv("BRINDLEWICK_SIGNING_KEY"); }

    // Registers and returns the login token.
    std::string Register(const std::string& email, const std::string& password = "secret5") {
        // Every failure, whether no reply, another status or an unreadable body, comes back as an
        // empty string. Callers must check for that before they use the token.
        RestAPI::Register record;
        record.email = email;
        record.password = password;
        auto reply = client->Post("/user/register", backend::ToBody(record), "application/json");
        if (!reply || reply->status != 200) return {};
        auto parsed = backend::FromBody<RestAPI::Register>(reply->body);
        return parsed.ok() ? parsed.value().token : std::string{};
    }

    httplib::Result Post(const std::string& path, const std::string& body, const std::string& token = {}) {
        httplib::Headers headers;
        // An empty token sends no jwt header at all, which is a different request from one with an
        // empty header. The "no login" attempt relies on this.
        if (!token.empty()) headers.emplace("jwt", token);
        return client->Post(path.c_str(), headers, body, "application/json");
    }

    int Total(const std::string& token) {
        auto reply = client->Get("/user/scores?gameId=5", {{"jwt", token}});
        // The value -999999 stands for any failure and cannot be mistaken for the small totals the
        // tests expect.
        if (!reply || reply->status != 200) return -999999;
        auto parsed = backend::FromBody<RestAPI::getTotalScores>(reply->body);
        return parsed.ok() ? parsed.value().score : -999999;
    }

    std::string SignedReport(int score, const std::string& type, std::int64_t timestamp) {
        RestAPI::postLevelScores report;
        report.score = score;
        report.type = type;
        report.timestamp = timestamp;
        report.gameId = 5;
        // The signature covers the canonical text and not the JSON, so score, type and timestamp
        // must be the same values here and in the fields above. The message has to be filled in
        // before it is signed on the next line.
        report.message = ScoreSigner::CanonicalText(score, type, timestamp);
        report.signature = ScoreSigner::getHMACBase64Text(kKey, report.message);
        return backend::ToBody(report);
    }

    // Declared before client, so it is destroyed after it and the connection closes while the
    // server still exists.
    ServerProcess server{kKey};
    std::unique_ptr<httplib::Client> client;
};

} // namespace

TEST_F(LocalServicesTest, AScorePostedByTheGameShowsUpInTheTotal) {
    auto preferences = std::make_shared<platform::FakePreferences>();
    auto secrets = std::make_shared<platform::FakeProtectedStorage>();
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    auto http = platform::CurlHttpClient::Create();
    ASSERT_TRUE(http.ok()) << http.error();
    std::shared_ptr<platform::HttpClient> curl = std::move(http).value();
    harness.world().ProvideService<platform::Preferences>(preferences);
    harness.world().ProvideService<platform::ProtectedStorage>(secrets);
    harness.world().ProvideService<platform::HttpClient>(curl);
    // The hook holds its own copy of the shared pointer, so the client lives as long as the hook
    // does.
    harness.beforeFrame = [curl] { curl->Poll(); };
    RestAPI& api = harness.world().CreateGameObject("Backend").AddComponent<RestAPI>();
    api.basePath = server.baseUrl();

    // Register and log in through the game's own request rules.
    RestAPI::Register registration;
    registration.email = "player@example.com";
    registration.password = "longenough";
    bool registered = false;
    api.Send(platform::HttpMethod::Post, "user/register", backend::ToBody(registration), false, false)
        .Then([&](const platform::HttpResponse& reply) { registered = reply.status == 200; });
    // The login needs an existing account, so it may not be sent until the registration has been
    // answered with 200.
    ASSERT_TRUE(RunUntil(harness, [&] { return registered; }));

    RestAPI::Login login;
    login.email = "player@example.com";
    login.loginType = "local";
    login.password = "longenough";
    std::string token;
    api.Send(platform::HttpMethod::Post, "user/login", backend::ToBody(login), false, false)
        .Then([&](const platform::HttpResponse& reply) {
            // A reply that does not parse leaves the token empty, so the wait below runs into its
            // time limit instead of going on with a bad login.
            if (auto parsed = backend::FromBody<RestAPI::Login>(reply.body); parsed.ok()) token = parsed.value().token;
        });
    ASSERT_TRUE(RunUntil(harness, [&] { return !token.empty(); }));
    LoginSecrets::StoreToken(harness.world(), token);

    // postScoresLevels takes no arguments: the amount and the type of the report come from these
    // two preferences, so both must be set before the call.
    preferences->SetInt("server", 340);
    preferences->SetString("type", "LEVEL12");
    api.postScoresLevels();
    // The coins change once the game has handled the server's answer. Waiting for that makes the
    // two checks below look at a finished exchange from both ends, the emptied outbox and the
    // server's total.
    ASSERT_TRUE(RunUntil(harness, [&] { return preferences->GetInt("coins") == 340; }));
    EXPECT_TRUE(ScoreOutbox::Ensure(harness.world()).Reports().empty());
    EXPECT_EQ(Total(token), 340);
}

// A plain TEST, because the fixture would have a server running from the start. The key is
// therefore set and removed by hand.
TEST(LocalServicesRestart, AReportSentWhileTheServerIsDownArrivesOnceItIsUp) {
    ::setenv("BRINDLEWICK_SIGNING_KEY", kKey, 1);
    // The port is chosen before any server exists, so the game can be pointed at it now and the
    // server can be started on the same one later.
    const int port = ServerProcess::FreePort();
    ASSERT_GT(port, 0);
    auto preferences = std::make_shared<platform::FakePreferences>();
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
    auto http = platform::CurlHttpClient::Create();
    ASSERT_TRUE(http.ok()) << http.error();
    std::shared_ptr<platform::HttpClient> curl = std::move(http).value();
    harness.world().ProvideService<platform::Preferences>(preferences);
    harness.world().ProvideService<platform::ProtectedStorage>(std::make_shared<platform::FakeProtectedStorage>());
    harness.world().ProvideService<platform::HttpClient>(curl);
    harness.beforeFrame = [curl] { curl->Poll(); };
    RestAPI& api = harness.world().CreateGameObject("Backend").AddComponent<RestAPI>();
    api.basePath = "http://127.0.0.1:" + std::to_string(port) + "/";

    // Signed in (a signed-out player's reports wait for a login instead of being sent).
    LoginSecrets::StoreToken(harness.world(), "issued-before-the-restart");
    preferences->SetInt("server", 60);
    preferences->SetString("type", "LEVEL9");
    api.postScoresLevels();
    // Waiting for the logged failure proves that the first attempt went out and failed. Without it
    // the server might be up in time for that attempt, and no second sending would be tested.
    ASSERT_TRUE(RunUntil(harness, [&] { return harness.log().Contains("failure in sending scores"); }));

    ServerProcess server(kKey, port);
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", port);
    RestAPI::Register registration;
    registration.email = "late@example.com";
    registration.password = "secret5";
    auto reply = client.Post("/user/register", backend::ToBody(registration), "application/json");
    ASSERT_TRUE(reply && reply->status == 200);
    const std::string token = backend::FromBody<RestAPI::Register>(reply->body).value().token;
    // Replaces the token that this server never issued. No frame runs between the server's start
    // and this line, so the game cannot send the report again with the old token in between.
    LoginSecrets::StoreToken(harness.world(), token);

    // Nothing calls postScoresLevels a second time: the game sends the kept report again by itself
    // while frames are stepped.
    ASSERT_TRUE(RunUntil(harness, [&] { return preferences->GetInt("coins") == 60; }));
    // One success in the log shows that the failed first attempt and the later one did not both
    // count.
    EXPECT_EQ(harness.log().Count("success in sending scores"), 1u);
    ::unsetenv("BRINDLEWICK_SIGNING_KEY");
}

TEST_F(LocalServicesTest, ForgedAndReplayedReportsLeaveTheTotalAlone) {
    const std::string token = Register("saver@example.com");
    ASSERT_FALSE(token.empty());
    const std::string report = SignedReport(75, "LEVEL2", NowMs());
    ASSERT_EQ(Post("/user/scores", report, token)->status, 200);
    ASSERT_EQ(Total(token), 75);

    // The same bytes again, with the same timestamp and signature. The answer is a success, and
    // the total checked at the end shows that it paid nothing.
    auto replay = Post("/user/scores", report, token);
    EXPECT_EQ(replay->status, 200) << "a repeat is answered as success";

    std::string forged = report;
    // The searched text is 10 characters long and so is its replacement, so only the amount
    // changes while the message and signature still speak of 75. If the text were not found,
    // replace would throw and the test would fail.
    forged.replace(forged.find("\"score\":75"), 10, "\"score\":99");
    struct Attempt {
        const char* what;
        std::string body;
        std::string token;
    };
    // Each attempt differs from an acceptable report in one respect. The freshly signed ones ask
    // for 500 under a type of their own, so they cannot pass for repeats of the credited report,
    // and a wrongly accepted one would show clearly against 75.
    const Attempt attempts[] = {
        {"changed amount", forged, token},
        {"signed with another key",
         [&] {
             auto j = nlohmann::json::parse(SignedReport(500, "LEVEL3", NowMs()));
             // Only the signature is replaced, computed over the unchanged message, so the key is
             // the sole thing wrong with this report.
             j["signature"] =
                 ScoreSigner::getHMACBase64Text("SomeOtherKey0123456789abcdefgh", j["message"].get<std::string>());
             return j.dump();
         }(),
         token},
        {"eight days old", SignedReport(500, "LEVEL4", NowMs() - 8LL * 24 * 3600 * 1000), token},
        {"ten minutes ahead", SignedReport(500, "LEVEL5", NowMs() + 10LL * 60 * 1000), token},
        {"no login", SignedReport(500, "LEVEL6", NowMs()), ""},
        {"forged login", SignedReport(500, "LEVEL7", NowMs()), token.substr(0, token.size() - 2) + "xx"},
    };
    for (const Attempt& a : attempts) {
        auto reply = Post("/user/scores", a.body, a.token);
        // A dropped connection must not pass for a refusal, so a reply is required before its
        // status is read.
        ASSERT_TRUE(reply) << a.what;
        EXPECT_GE(reply->status, 400) << a.what;
    }
    EXPECT_EQ(Total(token), 75);
}

TEST_F(LocalServicesTest, RefusalsHaveTheLengthsTheGameClassifies) {
    ASSERT_FALSE(Register("taken@example.com", "secret5").empty());
    ASSERT_FALSE(Register("locked@example.com", "secret5").empty());
    // The account must exist before it can be blocked, and both accounts must be in place before
    // the table below runs.
    ASSERT_EQ(server.RunCommand("block", "locked@example.com"), 0);

    struct Case {
        const char* what;
        const char* path;
        std::string body;
        std::size_t length;
    };
    // A length has a meaning only together with its path: 44 is a taken email on register but a
    // google login on login, and 45 is an unknown referral or a wrong password. The blocked
    // register case uses an email that is also taken and expects 93, so the block has to be
    // reported ahead of the 44.
    const Case cases[] = {
        {"email taken", "/user/register", R"({"email":"taken@example.com","password":"secret5","referred_by":""})", 44},
        {"unknown referral", "/user/register",
         R"({"email":"new@example.com","password":"secret5","referred_by":"nope"})", 45},
        {"bad email on register", "/user/register", R"({"email":"not-an-email","password":"secret5"})", 77},
        {"short password", "/user/register", R"({"email":"new@example.com","password":"abcd"})", 108},
        {"blocked register", "/user/register", R"({"email":"locked@example.com","password":"secret5"})", 93},
        {"no such user", "/user/login", R"({"email":"ghost@example.com","password":"secret5","loginType":"local"})",
         39},
        {"wrong password", "/user/login", R"({"email":"taken@example.com","password":"wrong!","loginType":"local"})",
         45},
        {"google login", "/user/login", R"({"email":"taken@example.com","loginType":"google"})", 44},
        {"bad email on login", "/user/login", R"({"email":"x","password":"secret5","loginType":"local"})", 77},
        {"blocked login", "/user/login", R"({"email":"locked@example.com","password":"secret5","loginType":"local"})",
         93},
        {"unknown email on forget", "/user/forget", R"({"email":"ghost@example.com"})", 40},
        {"bad email on forget", "/user/forget", R"({"email":"@"})", 77},
    };
    for (const Case& c : cases) {
        auto reply = Post(c.path, c.body);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_GE(reply->status, 400) << c.what;
        // The size is the contract here, so rewording a refusal on the server changes what the
        // game understands. The body is printed to show which text came back.
        EXPECT_EQ(reply->body.size(), c.length) << c.what << ": " << reply->body;
    }
}

TEST_F(LocalServicesTest, TheClocksAndTheProbeAnswer) {
    auto probe = client->Get("/");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);

    auto iso = client->Get("/api/ip");
    ASSERT_TRUE(iso);
    // With exceptions turned off, a body that is not JSON gives a discarded value, which fails the
    // check below instead of throwing.
    auto parsed = nlohmann::json::parse(iso->body, nullptr, false);
    ASSERT_TRUE(parsed.is_object() && parsed["datetime"].is_string());
    const std::string datetime = parsed["datetime"];
    // 2026-12-23T16:40:00.123456+00:00
    ASSERT_EQ(datetime.size(), 32u) << datetime;
    // The date takes 10 characters, so T is at index 10. Time and microseconds run up to index 25,
    // which puts the sign of the six-character offset at 26, for 32 in all.
    EXPECT_EQ(datetime[10], 'T');
    EXPECT_TRUE(datetime[26] == '+' || datetime[26] == '-') << datetime;

    auto slashed = client->Get("/gettime.php");
    ASSERT_TRUE(slashed);
    // A ten-character date, a space and an eight-character time make 19. The slash at index 2
    // means that a two-digit field comes first, not the year.
    EXPECT_EQ(slashed->body.size(), 19u);
    EXPECT_EQ(slashed->body[2], '/');

    auto backendTime = client->Get("/time");
    ASSERT_TRUE(backendTime);
    // The first space follows a ten-character date. A body with no space gives npos and fails as
    // well.
    EXPECT_EQ(backendTime->body.find(' '), 10u);
}
