// What each report type may credit, and the level caps worked out from the
// level files.
#include <gtest/gtest.h>

#include <string>

#include "ledger/CreditRules.h"

namespace {

const CreditRules& Rules() {
    static const CreditRules rules(LevelScoreCaps::Load(BW_CONTENT_DIR));
    return rules;
}

TEST(CreditRules, EachTypeCreditsOnlyWhatItCan) {
    const std::int64_t levelOneCap = *LevelScoreCaps::Load(BW_CONTENT_DIR).CapFor(1);
    struct Case {
        std::string type;
        std::int64_t amount;
        bool allowed;
    };
    const Case cases[] = {
        {"LEVEL1", 1500, true},
        {"LEVEL1", levelOneCap, true},
        {"LEVEL1", levelOneCap + 1, false},
        {"LEVEL1", INT32_MAX, false},
        {"LEVEL1", INT32_MIN, false},
        {"LEVEL1", -1, false},
        {"LEVEL999999", 100, false},
        {"LEVEL-5", 100, false},
        {"LEVEL01", 100, false},
        {"LEVEL", 100, false},
        {"Bought_boost", -30, true},
        {"Bought_boost", 30, false},
        {"Out_of_Moves", -12, true},
        {"Out_of_Moves", 12, false},
        {"SPIN_PRICE", -50, true},
        {"withdraw_cash", 0, true},
        {"withdraw_cash", 50000, false},
        {"DAILY_REWARD", 100, true},
        {"DAILY_REWARD", 0, false},
        {"DAILY_REWARD", CreditRules::kMostDailyReward + 1, false},
        {"BONUS_SPIN", CreditRules::kMostBonusSpin, true},
        {"BONUS_SPIN", CreditRules::kMostBonusSpin + 1, false},
        {"WHEEL_GOLD", 100, true},
        {"WHEEL_GOLD", -100, false},
        {"testing_post_scores", 50000, false},
        // A coin purchase names its coins; whether it is money is the store's token's say.
        {"purchased 500 coins", 500, true},
        {"purchased 500 coins", 501, false},
        {"purchased 500 coins", -500, false},
        {"purchased 0 coins", 0, false},
        {"purchased -5 coins", -5, false},
        {"purchased  coins", 0, false},
        {"purchased 500 coin", 500, false},
        {"whatever", 0, false},
        {std::string("LEVEL1\0", 7), 100, false},
        {"LEVEL1\n", 100, false},
        {std::string(65, 'A'), 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules().Check(c.type, c.amount).allowed, c.allowed) << c.type << " " << c.amount;
}

TEST(CreditRules, OnlyTheDailyRewardIsOncePerDayAndRefusalsSayWhy) {
    EXPECT_EQ(Rules().Check("DAILY_REWARD", 10).limit, CreditLimit::OncePerServerDay);
    EXPECT_EQ(Rules().Check("LEVEL1", 10).limit, CreditLimit::OncePerReport);
    EXPECT_EQ(Rules().Check("purchased 100 coins", 100).limit, CreditLimit::AgainstPurchaseToken);
    EXPECT_EQ(Rules().Check("nope", 1).reason, "unknown report type");
}

TEST(LevelScoreCaps, EveryShippedLevelHasACapAboveItsBestRecordedPlay) {
    const auto caps = LevelScoreCaps::Load(BW_CONTENT_DIR);
    EXPECT_GE(caps.LevelCount(), 35u);
    // Level 24 scored 17790 in the level tool's best play.
    ASSERT_TRUE(caps.CapFor(24));
    EXPECT_GT(*caps.CapFor(24), 17790);
    EXPECT_FALSE(caps.CapFor(0));
    // 49 cells, 29 moves, 5 moves a continue, pieces worth at most 200.
    EXPECT_EQ(LevelScoreCaps::Cap(49, 29, 5, 200), 2 * (29 + 10 * 5) * 49 * 4 * 200);
}

} // namespace

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "ledger/ReportRefusal.h"

namespace {

// 93 characters is what the game reads as "account blocked": a refusal that
// would come out that long is lengthened by a space and stays a record.
TEST(ReportRefusal, NoRefusalIsAsLongAsTheBlockedReply) {
    for (std::size_t why = 40; why < 60; ++why) {
        httplib::Response res;
        ReportRefusal::Content(res, 422, std::string(why, 'x'));
        EXPECT_NE(res.body.size(), 93u) << why;
        EXPECT_TRUE(nlohmann::json::parse(res.body, nullptr, false).is_object());
    }
    EXPECT_TRUE(ReportRefusal::LooksLikeReportId("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_TRUE(ReportRefusal::LooksLikeReportId(""));
    EXPECT_FALSE(ReportRefusal::LooksLikeReportId("0f8fad5b-d9cb-469f-a165-70867728950"));
    EXPECT_FALSE(ReportRefusal::LooksLikeReportId("0f8fad5b_d9cb-469f-a165-70867728950e"));
}

} // namespace
