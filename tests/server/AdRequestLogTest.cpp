// The ad network's records of the ads it served, kept in its SQLite file: a
// completion seen before a restart of the services still pays once after it,
// a paid one never pays again, and two claims at once pay once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "ads/AdRequestLog.h"

namespace {

namespace fs = std::filesystem;
using Claim = AdRequestLog::Claim;

class AdRequestLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bw-adlog-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        log = AdRequestLog::Open(folder);
        ASSERT_TRUE(log);
    }
    void TearDown() override {
        log.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // The services stop and start again on the same data folder.
    void Restart() {
        log.reset();
        log = AdRequestLog::Open(folder);
        ASSERT_TRUE(log);
    }
    void Watch(const std::string& request) {
        ASSERT_TRUE(log->Track(request, "start"));
        ASSERT_TRUE(log->Track(request, "complete"));
    }

    fs::path folder;
    std::unique_ptr<AdRequestLog> log;
};

TEST_F(AdRequestLogTest, ACompletionBeforeARestartPaysOnceAfterIt) {
    ASSERT_TRUE(log->Serve("watched", "0123456789abcdef", "rewarded", 0));
    ASSERT_TRUE(log->Serve("paid", "0123456789abcdef", "rewarded", 0));
    ASSERT_TRUE(log->Serve("closed", "0123456789abcdef", "rewarded", 0));
    Watch("watched");
    Watch("paid");
    ASSERT_TRUE(log->Track("closed", "start"));
    ASSERT_EQ(log->ClaimReward("paid"), Claim::Granted);
    Restart();
    EXPECT_TRUE(log->Completed("watched"));
    EXPECT_EQ(log->ClaimReward("watched"), Claim::Granted);
    EXPECT_EQ(log->ClaimReward("paid"), Claim::AlreadyGranted) << "paid before the restart";
    EXPECT_EQ(log->ClaimReward("closed"), Claim::NotCompleted);
    EXPECT_FALSE(log->Serve("watched", "0123456789abcdef", "rewarded", 0)) << "a request id is used once";
    Restart();
    EXPECT_EQ(log->ClaimReward("watched"), Claim::AlreadyGranted);
}

// The start is measured on the wall clock, so a watch begun before a restart
// is still timed after it: a completion sooner than the ad runs never counts.
TEST_F(AdRequestLogTest, AStartBeforeARestartStillTimesTheWatch) {
    ASSERT_TRUE(log->Serve("long", "0123456789abcdef", "rewarded", 3600));
    ASSERT_TRUE(log->Track("long", "start"));
    Restart();
    EXPECT_FALSE(log->Track("long", "complete"));
    EXPECT_EQ(log->ClaimReward("long"), Claim::NotCompleted);
    EXPECT_FALSE(log->Track("unknown", "start"));
    EXPECT_EQ(log->ClaimReward("unknown"), Claim::Unknown);
}

TEST_F(AdRequestLogTest, ClaimsAtTheSameTimePayOnce) {
    ASSERT_TRUE(log->Serve("race", "0123456789abcdef", "rewarded_interstitial", 0));
    Watch("race");
    std::atomic<int> granted{0};
    std::vector<std::thread> claims;
    for (int i = 0; i < 8; ++i)
        claims.emplace_back([&] {
            if (log->ClaimReward("race") == Claim::Granted) ++granted;
        });
    for (auto& claim : claims) claim.join();
    EXPECT_EQ(granted.load(), 1);
}

} // namespace
