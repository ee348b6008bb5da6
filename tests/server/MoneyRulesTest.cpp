// The server's money rules through its HTTP interface: what each report may
// credit, reports keyed per account, refusals the game can act on, and a
// total that is the ledger's whole 64-bit sum.
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "ServerStore.h"
#include "SignedReports.h"
#include "ledger/LevelScoreCaps.h"

namespace {

constexpr const char* kKey = "MoneyTestKey0123456789abcdefgh";

class MoneyRules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    }

    std::string Register(const std::string& email) {
        nlohmann::json body = {{"email", email}, {"password", "secret5"}, {"referred_by", ""}};
        auto reply = client->Post("/user/register", body.dump(), "application/json");
        if (!reply || reply->status != 200) return {};
        // A reply without a token and a failed registration both give an empty string.
        return nlohmann::json::parse(reply->body).value("token", "");
    }

    httplib::Result Post(const std::string& token, const std::string& body) {
        return client->Post("/user/scores", {{"jwt", token}}, body, "application/json");
    }

    int Status(const std::string& token, std::int64_t score, const std::string& type, int id) {
        auto reply = Post(token, signed_reports::Body(kKey, score, type, signed_reports::Id(id)));
        // No reply gives -1, which matches no expected status, so a dead server cannot look like a
        // refusal.
        return reply ? reply->status : -1;
    }

    // Returns the JSON value itself, so a total beyond 32 bits is not narrowed on the way. A
    // failure gives null, which equals no number.
    nlohmann::json Total(const std::string& token) {
        auto reply = client->Get("/user/scores?gameId=5", {{"jwt", token}});
        if (!reply || reply->status != 200) return {};
        return nlohmann::json::parse(reply->body)["score"];
    }

    ServerProcess server{kKey};
    std::unique_ptr<httplib::Client> client;
};

TEST_F(MoneyRules, ASignedReportCreditsOnlyWhatItsTypeAllows) {
    const std::string token = Register("ann@example.com");
    struct Case {
        std::int64_t score;
        std::string type;
        int status;
    };
    // The two accepted rows add up to the expected total: 1500 - 500 = 1000. The score 1 << 32
    // would become 0 if it were cut to 32 bits, and the explicit length 7 keeps the zero byte that
    // a plain literal would lose.
    const Case cases[] = {
        {INT32_MAX, "LEVEL1", 400},
        {1000, "LEVEL999999", 400},
        {100, "LEVEL-5", 400},
        {INT32_MIN, "LEVEL1", 400},
        {1500, "LEVEL1", 200},
        {20, "Bought_boost", 400},
        {-2000, "Bought_boost", 400},
        {-500, "Bought_boost", 200},
        {50, "testing_post_scores", 400},
        {std::int64_t{1} << 32, "LEVEL1", 400}, // not a 32-bit score
        {100, std::string("LEVEL1\0", 7), 400},
        {100, std::string(100, 'L'), 400},
    };
    int id = 0;
    // The ids run from 1 to 12, so no row can be answered as a repeat of an earlier one.
    for (const Case& c : cases) EXPECT_EQ(Status(token, c.score, c.type, ++id), c.status) << c.type << " " << c.score;
    EXPECT_EQ(Total(token), 1000);
}

TEST_F(MoneyRules, AReportIsCreditedOncePerAccountAndItsSignatureToOneAccount) {
    const std::string ann = Register("ann@example.com");
    const std::string bob = Register("bob@example.com");
    const std::string report = signed_reports::Body(kKey, 700, "LEVEL2", signed_reports::Id(1));
    EXPECT_EQ(Post(ann, report)->status, 200);
    // Signed again later with the same report id: still one credit.
    auto again =
        Post(ann, signed_reports::Body(kKey, 700, "LEVEL2", signed_reports::Id(1), signed_reports::NowMs() + 5));
    ASSERT_TRUE(again);
    EXPECT_EQ(nlohmann::json::parse(again->body)["message"], "already credited");
    // Ann's report posted under Bob's token pays Bob nothing.
    auto stolen = Post(bob, report);
    ASSERT_TRUE(stolen);
    // The signature on this report is valid, so the refusal comes from the account it is posted
    // under.
    EXPECT_EQ(stolen->status, 400);
    EXPECT_EQ(nlohmann::json::parse(stolen->body)["reason"], "content");
    EXPECT_EQ(Total(ann), 700);
    EXPECT_EQ(Total(bob), 0);
}

TEST_F(MoneyRules, ATimeRefusalNamesTheServerTimeAndADayRewardPaysOncePerDay) {
    const std::string token = Register("ann@example.com");
    const std::int64_t tenMinutesFast = signed_reports::NowMs() + 10 * 60 * 1000;
    auto late = Post(token, signed_reports::Body(kKey, 100, "LEVEL1", signed_reports::Id(1), tenMinutesFast));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 400);
    const auto refusal = nlohmann::json::parse(late->body);
    EXPECT_EQ(refusal["reason"], "timestamp");
    // The 60,000 ms allowance covers a slow run but is far below the 600,000 ms by which the
    // report is ahead, so a server that echoed the report's own time would fail.
    EXPECT_NEAR(refusal["serverTime"].get<double>(), static_cast<double>(signed_reports::NowMs()), 60000.0);
    EXPECT_NE(late->body.size(), 93u) << "93 characters read as account blocked";
    EXPECT_EQ(Status(token, 50, "DAILY_REWARD", 2), 200);
    // The id is new, so this refusal comes from the one reward a day and not from a repeated
    // report.
    EXPECT_EQ(Status(token, 50, "DAILY_REWARD", 3), 400);
    EXPECT_EQ(Total(token), 50);
}

// The server day of a day reward follows the server's clock, so moving that
// clock a day on (as the time services see it) opens the next day's reward.
TEST_F(MoneyRules, ADayRewardFollowsTheMovedServerClock) {
    const std::string token = Register("ann@example.com");
    EXPECT_EQ(Status(token, 50, "DAILY_REWARD", 1), 200);
    ASSERT_EQ(client->Post("/admin/clock?advance=86400", "", "text/plain")->status, 200);
    // The clock was moved by 86,400 seconds, so the report's time moves by the same day in
    // milliseconds, 86,400,000.
    const std::int64_t nextDay = signed_reports::NowMs() + 86400LL * 1000;
    auto reply = Post(token, signed_reports::Body(kKey, 50, "DAILY_REWARD", signed_reports::Id(2), nextDay));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    // A new id and a time 5 ms later make this a different report on the same moved day, so the
    // total stays at 50 + 50 = 100.
    auto again = Post(token, signed_reports::Body(kKey, 50, "DAILY_REWARD", signed_reports::Id(3), nextDay + 5));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
    EXPECT_EQ(Total(token), 100);
}

TEST_F(MoneyRules, TheTotalIsTheWholeSixtyFourBitLedgerSum) {
    const std::string token = Register("ann@example.com");
    const auto caps = LevelScoreCaps::Load(BW_CONTENT_DIR);
    std::int64_t biggest = 0;
    int level = 0;
    // Picks the level with the highest cap, so that the fewest reports are needed to pass the
    // 32-bit limit. Levels without a cap are skipped.
    for (int n = 1; n <= 35; ++n)
        if (caps.CapFor(n) && *caps.CapFor(n) > biggest) biggest = *caps.CapFor(n), level = n;
    ASSERT_GT(biggest, 0);
    // A single score must fit in 32 bits, however high the cap is.
    const std::int64_t each = std::min<std::int64_t>(biggest, INT32_MAX);
    std::int64_t sum = 0;
    const std::int64_t start = signed_reports::NowMs();
    // Each its own millisecond: two reports alike to the millisecond are one report.
    for (int i = 0; sum <= INT32_MAX; ++i) {
        auto reply = Post(
            token, signed_reports::Body(kKey, each, "LEVEL" + std::to_string(level), signed_reports::Id(i), start + i));
        // The quotation marks matter: "credited" in quotes does not match "already credited", so a
        // report taken for a repeat stops the test here.
        ASSERT_TRUE(reply && reply->status == 200 && reply->body.find("\"credited\"") != std::string::npos);
        sum += each;
    }
    EXPECT_EQ(Total(token).get<std::int64_t>(), sum);
    // And it is what the ledger itself adds up to.
    auto ledger = ServerStore::Open("", server.dataFolder() / "data");
    ASSERT_TRUE(ledger);
    const auto account = ledger->FindByEmail("ann@example.com");
    ASSERT_TRUE(account);
    EXPECT_EQ(ledger->Total(account->id), sum);
}

} // namespace
