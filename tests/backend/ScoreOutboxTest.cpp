// Score reports reach the backend exactly once: kept in the preferences until
// answered, retried with a growing pause, held by 401 until the next login,
// and always resent unchanged so the backend can tell a repeat.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "backend/AccountSession.h"
#include "backend/LoginSecrets.h"
#include "backend/RestAPI.h"
#include "backend/ScoreOutbox.h"
#include "backend/ScoreSigner.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Harness.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "platform/fake/FakeSecureRandom.h"

namespace {

using platform::HttpMethod;

// The fake client matches requests by their exact URL, so these must equal the base plus the path
// that the game asks for. The base ends in a slash because paths such as "time" are appended
// without one.
constexpr const char* kBase = "http://backend.test/";
constexpr const char* kScores = "http://backend.test/user/scores";
constexpr const char* kTotal = "http://backend.test/user/scores?gameId=5";

// One run of the game over storage that outlives it, as a restart would see it.
class GameRun {
public:
    // The storage is shared with the caller, so whatever one run leaves in it is there for the
    // next. The constructor itself runs two frames, in which a report left by an earlier run may
    // already go out; a reply meant for that report has to be queued through scriptBeforeStart, as
    // queuing it after construction could be too late. The clock starts at the same fixed moment
    // in each run, 480000 hours (20000 days) after its epoch.
    GameRun(std::shared_ptr<platform::FakePreferences> preferences,
            std::shared_ptr<platform::FakeProtectedStorage> secrets,
            const std::function<void(platform::FakeHttpClient&)>& scriptBeforeStart = {})
        : harness_(engine::WorldOptions{
              BW_CONTENT_DIR, 1,
              std::make_shared<engine::ManualClock>(engine::Clock::TimePoint(std::chrono::hours(480000)))}),
          http_(std::make_shared<platform::FakeHttpClient>()) {
        // The services are registered before the RestAPI component is added, so the component and
        // the outbox find the fakes and not something else when they first look.
        auto& world = harness_.world();
        world.ProvideService<platform::Preferences>(std::move(preferences));
        world.ProvideService<platform::ProtectedStorage>(std::move(secrets));
        world.ProvideService<platform::HttpClient>(http_);
        world.ProvideService<platform::SecureRandom>(std::make_shared<platform::FakeSecureRandom>());
        // Replies are delivered by Poll at the start of a frame, not inside the call that sends
        // the request, which is why the tests run frames before they look at results. The lambda
        // holds its own shared pointer, so it does not depend on this object's address.
        harness_.beforeFrame = [http = http_] { http->Poll(); };
        // Queued before the component is made, so that a request for the time during the first
        // frames finds an answer.
        http_->Reply(HttpMethod::Get, std::string(kBase) + "time", 200, "2026-12-23 08:00:00");
        if (scriptBeforeStart) scriptBeforeStart(*http_);
        auto& holder = world.CreateGameObject("Backend");
        api_ = &holder.AddComponent<RestAPI>();
        // Set after the component is added but before a frame runs, so that requests made from the
        // frames on go to the scripted addresses.
        api_->basePath = kBase;
        harness_.Frames(2);
    }

    engine::Harness& harness() { return harness_; }
    platform::FakeHttpClient& http() { return *http_; }
    RestAPI& api() { return *api_; }
    ScoreOutbox& outbox() { return ScoreOutbox::Ensure(harness_.world()); }

    // Returns copies in the order of sending, so a stored result stays valid while more frames add
    // requests. The method is compared as well as the URL, and the URL in full, so reading the
    // total (a GET on the same path with a query) is not counted as a report. Keep the vector in a
    // variable before holding a reference to one of its elements.
    std::vector<platform::HttpRequest> ScorePosts() const {
        std::vector<platform::HttpRequest> posts;
        for (const auto& r : http_->Requests())
            if (r.method == HttpMethod::Post && r.url == kScores) posts.push_back(r);
        return posts;
    }

private:
    engine::Harness harness_;
    std::shared_ptr<platform::FakeHttpClient> http_;
    // Owned by the "Backend" object in the harness's world, so it is valid for as long as harness_
    // lives and must not be deleted here.
    RestAPI* api_ = nullptr;
};

// Holds the storage outside the runs: a test that builds two GameRun objects over these members
// plays a restart, and one that needs empty storage for each case makes its own preferences
// instead.
class ScoreOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("BRINDLEWICK_SIGNING_KEY", "TestSigningKey0123456789abcdef", 1);
        // Written straight into storage before a run exists, so the run starts with a login as if
        // left by an earlier session.
        secrets->Set("idtoken", "token-1");
    }
    // The environment belongs to the whole test process, so the key is removed again to keep it
    // from reaching tests that follow.
    void TearDown() override { ::unsetenv("BRINDLEWICK_SIGNING_KEY"); }

    // Leaves a score where postScoresLevels picks it up. There is a single slot: a second call
    // before postScoresLevels has run replaces the first amount and type. A negative amount stands
    // for coins spent.
    void Pend(int amount, const char* type) {
        preferences->SetInt("server", amount);
        preferences->SetString("type", type);
    }

    std::shared_ptr<platform::FakePreferences> preferences = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeProtectedStorage> secrets = std::make_shared<platform::FakeProtectedStorage>();
};

} // namespace

// The pauses are 1, 2 and 4 seconds, so the four tries fall at about 0, 1, 3 and 7 seconds. The
// checks are placed between those moments: at 0.5 s one try, at 1.5 s two, at 2.5 s still two, and
// at 8.5 s four.
TEST_F(ScoreOutboxTest, RetriesARefusedConnectionWithTheSameReportAfterAGrowingPause) {
    GameRun run(preferences, secrets);
    // Scripted answers are used up in the order they were queued: three refused connections, then
    // the success that ends the report.
    for (int i = 0; i < 3; ++i) run.http().FailConnection(HttpMethod::Post, kScores);
    run.http().Reply(HttpMethod::Post, kScores, 200, "{}");
    run.http().Reply(HttpMethod::Get, kTotal, 200, R"({"code":200,"message":"total","score":777})");
    Pend(120, "LEVEL3");
    run.api().postScoresLevels();

    // The pending score now belongs to the outbox.
    EXPECT_EQ(preferences->GetInt("server"), 0);
    EXPECT_EQ(preferences->GetString("type"), "");

    run.harness().RunFor(0.5f);
    EXPECT_EQ(run.ScorePosts().size(), 1u) << "no retry before the first pause is over";
    run.harness().RunFor(1.0f);
    EXPECT_EQ(run.ScorePosts().size(), 2u);
    run.harness().RunFor(1.0f);
    EXPECT_EQ(run.ScorePosts().size(), 2u) << "the second pause is two seconds";
    run.harness().RunFor(6.0f);
    ASSERT_EQ(run.ScorePosts().size(), 4u);

    // The whole body is compared, signature and timestamp included. A retry that signed afresh
    // would differ here, and the backend could no longer see it as a repeat.
    const auto posts = run.ScorePosts();
    for (const auto& post : posts) EXPECT_EQ(post.body, posts.front().body);
    EXPECT_NE(posts.front().body.find(R"("score":120,"type":"LEVEL3")"), std::string::npos);
    EXPECT_TRUE(run.outbox().Reports().empty());
    EXPECT_EQ(run.harness().log().Count("success in sending scores"), 1u);
    EXPECT_EQ(run.harness().log().Count("failure in sending scores"), 3u);
    EXPECT_EQ(preferences->GetInt("coins"), 777) << "the total is read back after the report";
}

// After the pause of 32 s a doubling would give 64, which is cut to 60. From the seventh try at 63
// s the next ones fall at 123, 183, 243, 303 and 363 s, making twelve. The thirteenth would come
// at 423 s, past the 400 s run, so twelve scripted failures are enough.
TEST_F(ScoreOutboxTest, ThePauseStopsGrowingAtAMinute) {
    GameRun run(preferences, secrets);
    for (int i = 0; i < 12; ++i) run.http().FailConnection(HttpMethod::Post, kScores);
    Pend(5, "LEVEL1");
    run.api().postScoresLevels();
    run.harness().RunFor(400.0f);
    EXPECT_EQ(run.outbox().CurrentPause(), ScoreOutbox::kLongestPause);
    // 1+2+4+8+16+32 = 63 s for the first seven tries, then one a minute.
    EXPECT_EQ(run.ScorePosts().size(), 12u);
}

namespace {
// One scripted answer and the state expected after it. body is a plain pointer, so the text it
// points to has to outlive the table.
struct ReplyCase {
    int status;
    const char* body;
    bool kept; // still in the outbox afterwards
    bool waitsForLogin;
    bool blocked;
};
} // namespace

TEST_F(ScoreOutboxTest, EachReplyStatusEndsOrKeepsTheReportAsItShould) {
    // Declared ahead of the table because the 403 case keeps its c_str(); the string must stay
    // alive and unchanged until the loop is done.
    const std::string blockedBody(93, 'b');
    // The status alone does not settle a report. A 200 ends it when the body is JSON, while a 200
    // with a web page or an empty body keeps it, since such an answer may come from a hotspot and
    // not from the backend. 429 and the 5xx answers keep it for a retry, 401 keeps it until a
    // login, and 400, 422 and 403 end it. A 400 that names the timestamp as its reason behaves
    // differently and has its own test below.
    const ReplyCase cases[] = {
        {200, "{}", false, false, false},
        {201, R"({"message":"credited"})", false, false, false},
        {200, "<html>Sign in to the hotel wifi</html>", true, false, false},
        {200, "", true, false, false},
        {500, "oops", true, false, false},
        {503, "", true, false, false},
        {401, "{}", true, true, false},
        {400, "bad", false, false, false},
        {422, R"({"code":422,"message":"unknown report type","reason":"content"})", false, false, false},
        {429, "", true, false, false},
        {403, blockedBody.c_str(), false, false, true},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.status);
        // Fresh preferences for each case; with shared ones, a report kept by one case would still
        // be in the outbox of the next and spoil its counts.
        auto prefs = std::make_shared<platform::FakePreferences>();
        GameRun run(prefs, secrets);
        bool blocked = false;
        auto subscription = run.api().onAccountBlocked.Subscribe([&] { blocked = true; });
        run.http().Reply(HttpMethod::Post, kScores, c.status, c.body);
        prefs->SetInt("server", -40);
        prefs->SetString("type", "Bought_boost");
        run.api().postScoresLevels();
        // Enough frames for the answer to arrive, yet well short of the first pause of one second,
        // so a kept report has still been posted just once.
        run.harness().Frames(3);
        EXPECT_EQ(run.outbox().Reports().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(run.outbox().WaitingForLogin(), c.waitsForLogin);
        EXPECT_EQ(blocked, c.blocked);
        EXPECT_EQ(run.ScorePosts().size(), 1u);
    }
}

TEST_F(ScoreOutboxTest, AReportHeldByAnExpiredLoginGoesOutWithTheNextToken) {
    GameRun run(preferences, secrets);
    run.http().Reply(HttpMethod::Post, kScores, 401, "{}");
    run.http().Reply(HttpMethod::Post, kScores, 200, "{}");
    Pend(30, "LEVEL2");
    run.api().postScoresLevels();
    // Two minutes is twice the longest pause, so an outbox that went on retrying by time would
    // have sent a second post by now.
    run.harness().RunFor(120.0f);
    ASSERT_EQ(run.ScorePosts().size(), 1u) << "nothing is sent while the login is stale";

    // Storing a token is what releases the held report; postScoresLevels is not called again.
    LoginSecrets::StoreToken(run.harness().world(), "token-2");
    run.harness().Frames(3);
    const auto posts = run.ScorePosts();
    ASSERT_EQ(posts.size(), 2u);
    // The token travels in a header and is no part of the signed body, so a new login can carry
    // the old report unchanged. The check below relies on the token's header being the last one
    // added.
    EXPECT_EQ(posts[1].body, posts[0].body);
    EXPECT_EQ(posts[1].headers.back().value, "token-2");
    EXPECT_TRUE(run.outbox().Reports().empty());
}

TEST_F(ScoreOutboxTest, AReportSurvivesARestartAndIsCreditedOnce) {
    std::string firstBody;
    {
        // The inner scopes matter: the run's destructor is the closing of the game, and it has to
        // happen before the next run opens the same storage.
        GameRun first(preferences, secrets);
        first.http().FailConnection(HttpMethod::Post, kScores);
        Pend(250, "LEVEL7");
        first.api().postScoresLevels();
        // These frames let the refused connection be delivered, so the report is closed down in
        // the state of waiting for its retry.
        first.harness().Frames(3);
        ASSERT_EQ(first.ScorePosts().size(), 1u);
        firstBody = first.ScorePosts().front().body;
    } // the game closes with the report unanswered

    {
        GameRun second(preferences, secrets,
                       [](platform::FakeHttpClient& http) { http.Reply(HttpMethod::Post, kScores, 200, "{}"); });
        second.harness().Frames(3);
        ASSERT_EQ(second.ScorePosts().size(), 1u);
        EXPECT_EQ(second.ScorePosts().front().body, firstBody) << "the same signed report, not a new one";
        EXPECT_TRUE(second.outbox().Reports().empty());
    }

    // The answered report must be gone from the preferences too, not just from the second run's
    // memory. A leftover would be posted by this third start within the five seconds.
    GameRun third(preferences, secrets);
    third.harness().RunFor(5.0f);
    EXPECT_TRUE(third.ScorePosts().empty());
}

TEST_F(ScoreOutboxTest, TwoReportsInARowEachKeepTheirOwnValues) {
    GameRun run(preferences, secrets);
    run.http().Reply(HttpMethod::Post, kScores, 200, "{}");
    run.http().Reply(HttpMethod::Post, kScores, 200, "{}");
    Pend(100, "LEVEL4");
    run.api().postScoresLevels();
    // No frame runs between the two calls, so the first values must have been moved to the outbox
    // inside postScoresLevels itself. Were they picked up later, this would overwrite them and
    // both posts would say -20.
    Pend(-20, "Out_of_Moves");
    run.api().postScoresLevels();
    run.harness().Frames(6);
    const auto posts = run.ScorePosts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[0].body.find(R"("score":100,"type":"LEVEL4")"), std::string::npos);
    EXPECT_NE(posts[1].body.find(R"("score":-20,"type":"Out_of_Moves")"), std::string::npos);
}

namespace {
// reply is the text sent by the backend and date the part expected under "TODAY_DATE"; the whole
// reply is expected under "TODAY_DATE_TIME".
struct DateCase {
    const char* reply;
    const char* date;
};
} // namespace

// "a b c" gives "a", which tells the first space from the last one ("a b"). A reply without a
// space is taken whole, so both keys then hold the same text.
TEST_F(ScoreOutboxTest, TheServerDateIsSplitAtItsFirstSpace) {
    const DateCase cases[] = {{"2026-12-23 08:00:00", "2026-12-23"}, {"2026-12-23", "2026-12-23"}, {"a b c", "a"}};
    for (const DateCase& c : cases) {
        auto prefs = std::make_shared<platform::FakePreferences>();
        GameRun run(prefs, secrets);
        run.http().Reply(HttpMethod::Get, std::string(kBase) + "time", 200, c.reply);
        run.api().fetchServerTimeToSaveInPrefs();
        run.harness().Frames(2);
        EXPECT_EQ(prefs->GetString("TODAY_DATE"), c.date);
        EXPECT_EQ(prefs->GetString("TODAY_DATE_TIME"), c.reply);
    }
}

TEST_F(ScoreOutboxTest, TheLoginTokenStaysInProtectedStorageAndOutOfTheLog) {
    GameRun run(preferences, secrets);
    // Long and distinctive, so that finding it in a log line or in the stored reports cannot be
    // chance.
    const std::string token = "eyJhbGciOiJIUzI1NiJ9.c2VjcmV0.bm90LWxvZ2dlZA";
    ASSERT_TRUE(LoginSecrets::StoreToken(run.harness().world(), token));
    // Both requests are made to fail, because the failure paths are where request details are most
    // likely to be logged.
    run.http().Reply(HttpMethod::Post, kScores, 401, "{}");
    run.http().Reply(HttpMethod::Get, kTotal, 500, "down");
    Pend(10, "LEVEL1");
    run.api().postScoresLevels();
    run.api().GetUpdatedScore();
    run.harness().Frames(4);

    EXPECT_EQ(secrets->Get("idtoken"), token);
    EXPECT_FALSE(preferences->HasKey("idtoken"));
    EXPECT_EQ(preferences->GetString(ScoreOutbox::kPreferenceKey).find(token), std::string::npos)
        << "a stored report must not carry the token";
    for (const std::string& line : run.harness().log().Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    // Stops the test here when nothing was posted, since front() on an empty vector is undefined.
    ASSERT_FALSE(run.ScorePosts().empty());
    EXPECT_EQ(run.ScorePosts().front().headers.back().value, token) << "sent as jwt, unchanged";
}

TEST_F(ScoreOutboxTest, AReportKeepsItsAccountOverARestartAndWaitsForIt) {
    {
        GameRun first(preferences, secrets);
        // Signing in comes before the score is posted, because a report takes the account that is
        // signed in when it is made.
        AccountSession::SignedIn(first.harness().world(), "token-a", "a@example.com");
        first.http().FailConnection(HttpMethod::Post, kScores);
        Pend(90, "LEVEL4");
        first.api().postScoresLevels();
        first.harness().Frames(3);
        // Signed out before the game closes, so the second run starts with the report in storage
        // and no login to send it with.
        AccountSession::SignedOut(first.harness().world());
    }
    GameRun second(preferences, secrets);
    ASSERT_EQ(second.outbox().Reports().size(), 1u);
    EXPECT_EQ(second.outbox().Reports().front().account, "a@example.com");
    AccountSession::SignedIn(second.harness().world(), "token-b", "b@example.com");
    // Longer than the first pause, so a report that ignored its account would have gone out with
    // token-b by now.
    second.harness().RunFor(3.0f);
    EXPECT_TRUE(second.ScorePosts().empty()) << "never with another account's token";
    second.http().Reply(HttpMethod::Post, kScores, 200, "{}");
    AccountSession::SignedOut(second.harness().world());
    AccountSession::SignedIn(second.harness().world(), "token-a", "a@example.com");
    second.harness().Frames(3);
    ASSERT_EQ(second.ScorePosts().size(), 1u);
    EXPECT_EQ(second.ScorePosts().front().headers.back().value, "token-a");
    EXPECT_TRUE(second.outbox().Reports().empty());
}

namespace {

// Milliseconds since the epoch by the game's own clock, the same unit as the "timestamp" in a
// report and the "serverTime" in a reply, so the three can be compared directly.
std::int64_t DeviceMs(GameRun& run) {
    using namespace std::chrono;
    return duration_cast<milliseconds>(run.harness().world().clock().NowUtc().time_since_epoch()).count();
}

// Returns the parsed body by value and throws on text that is not JSON, which gtest reports as a
// failure of the test. On a const result, operator[] needs a key that exists, as it cannot add
// one.
nlohmann::json BodyOf(const platform::HttpRequest& post) { return nlohmann::json::parse(post.body); }

} // namespace

// The device clock is ten minutes fast: the backend refuses the report for its
// time, and the outbox signs the same report again by the backend's clock.
TEST_F(ScoreOutboxTest, AReportRefusedForItsTimeIsSignedAgainWithTheServerTimeAndTheSameId) {
    GameRun run(preferences, secrets);
    // Ten minutes are 600000 ms, far more than the 5000 ms tolerance used below, so a report still
    // signed by the device clock cannot pass.
    const std::int64_t serverNow = DeviceMs(run) - 10 * 60 * 1000;
    run.http().Reply(HttpMethod::Post, kScores, 400,
                     R"({"code":400,"message":"too far ahead","reason":"timestamp","serverTime":)" +
                         std::to_string(serverNow) + "}");
    run.http().Reply(HttpMethod::Post, kScores, 200, R"({"message":"credited"})");
    Pend(300, "LEVEL2");
    run.api().postScoresLevels();
    run.harness().RunFor(3.0f);
    const auto posts = run.ScorePosts();
    ASSERT_EQ(posts.size(), 2u);
    const auto first = BodyOf(posts[0]);
    const auto second = BodyOf(posts[1]);
    // The id has to stay the same although the signature changes: it is what lets the backend see
    // both posts as one report and credit it once.
    EXPECT_EQ(first["reportId"], second["reportId"]);
    EXPECT_EQ(first["reportId"].get<std::string>().size(), 36u);
    EXPECT_NE(first["signature"], second["signature"]);
    EXPECT_NEAR(second["timestamp"].get<double>(), static_cast<double>(serverNow), 5000.0);
    // The text is built again from the second post's own timestamp, which shows that the signed
    // message was renewed along with the field and not left with the old time.
    EXPECT_EQ(second["message"], ScoreSigner::CanonicalText(300, "LEVEL2", second["timestamp"].get<std::int64_t>()));
    EXPECT_TRUE(run.outbox().Reports().empty());
    EXPECT_EQ(run.harness().log().Count("success in sending scores"), 1u);
}

// After a week offline the device clock is right but the backend's lags
// eight days (or any clock that disagrees): once a reply has named the
// backend's time, new reports are signed by it.
TEST_F(ScoreOutboxTest, OnceTheServerTimeIsKnownReportsAreSignedWithIt) {
    GameRun run(preferences, secrets);
    // 691200000 ms. Here the backend's time arrives with a success, so learning it does not depend
    // on a refusal.
    const std::int64_t eightDays = 8LL * 24 * 3600 * 1000;
    run.http().Reply(HttpMethod::Post, kScores, 200,
                     R"({"message":"credited","serverTime":)" + std::to_string(DeviceMs(run) - eightDays) + "}");
    run.http().Reply(HttpMethod::Post, kScores, 200, R"({"message":"credited"})");
    Pend(100, "LEVEL1");
    run.api().postScoresLevels();
    run.harness().Frames(3);
    Pend(-12, "Out_of_Moves");
    run.api().postScoresLevels();
    run.harness().Frames(3);
    const auto posts = run.ScorePosts();
    ASSERT_EQ(posts.size(), 2u);
    // The device clock is read again because frames have passed since the reply was scripted; the
    // tolerance of five seconds covers that gap.
    EXPECT_NEAR(BodyOf(posts[1])["timestamp"].get<double>(), static_cast<double>(DeviceMs(run) - eightDays), 5000.0);
    EXPECT_NE(BodyOf(posts[0])["reportId"], BodyOf(posts[1])["reportId"]);
}

TEST_F(ScoreOutboxTest, AReportRefusedForItsContentIsDroppedAndTheReasonLogged) {
    GameRun run(preferences, secrets);
    run.http().Reply(HttpMethod::Post, kScores, 422,
                     R"({"code":422,"message":"unknown report type","reason":"content"})");
    Pend(50000, "testing_post_scores");
    run.api().postScoresLevels();
    // Retries would fall at about 1 and 3 seconds, so a report that was kept would show up as
    // extra posts.
    run.harness().RunFor(5.0f);
    EXPECT_EQ(run.ScorePosts().size(), 1u);
    EXPECT_TRUE(run.outbox().Reports().empty());
    EXPECT_EQ(run.harness().log().Count("score report refused with status 422: unknown report type"), 1u);
}

// Another account's report waits at the front while this account's report is
// refused for its time: the one in flight is signed again, the waiting one is
// left exactly as it was earned.
TEST_F(ScoreOutboxTest, AReportSignedAgainIsTheOneInFlightNotAnotherAccountsWaitingReport) {
    {
        GameRun first(preferences, secrets);
        AccountSession::SignedIn(first.harness().world(), "token-a", "a@example.com");
        first.http().FailConnection(HttpMethod::Post, kScores);
        Pend(90, "LEVEL4");
        first.api().postScoresLevels();
        first.harness().Frames(3);
        AccountSession::SignedOut(first.harness().world());
    }
    GameRun second(preferences, secrets);
    ASSERT_EQ(second.outbox().Reports().size(), 1u);
    // A copy, not a reference: the outbox's list changes below, and the comparison at the end
    // needs the report as it was before.
    const ScoreOutbox::Report waiting = second.outbox().Reports().front();
    // A restarted game draws new report ids, not the first run's again.
    second.harness().world().ProvideService<platform::SecureRandom>(std::make_shared<platform::FakeSecureRandom>(2));
    AccountSession::SignedIn(second.harness().world(), "token-b", "b@example.com");
    const std::int64_t serverNow = DeviceMs(second) - 10 * 60 * 1000;
    // At this point the outbox holds account a's report first and account b's second. Code that
    // signed the front entry again, instead of the one just refused, would change a's report and
    // resend b's with its old time.
    second.http().Reply(HttpMethod::Post, kScores, 400,
                        R"({"code":400,"message":"too far ahead","reason":"timestamp","serverTime":)" +
                            std::to_string(serverNow) + "}");
    second.http().Reply(HttpMethod::Post, kScores, 200, R"({"message":"credited"})");
    Pend(300, "LEVEL2");
    second.api().postScoresLevels();
    second.harness().RunFor(3.0f);
    const auto posts = second.ScorePosts();
    ASSERT_EQ(posts.size(), 2u) << "only account b's report, sent twice";
    EXPECT_EQ(BodyOf(posts[0])["reportId"], BodyOf(posts[1])["reportId"]);
    EXPECT_NE(BodyOf(posts[0])["reportId"].get<std::string>(), waiting.reportId);
    EXPECT_EQ(posts[1].headers.back().value, "token-b");
    ASSERT_EQ(second.outbox().Reports().size(), 1u);
    // Body and signature are both compared, so neither a new time nor a new signature can have
    // slipped into the waiting report.
    EXPECT_EQ(second.outbox().Reports().front().body, waiting.body);
    EXPECT_EQ(second.outbox().Reports().front().signature, waiting.signature);
    EXPECT_EQ(second.outbox().Reports().front().account, "a@example.com");
}
