// The game's game-backend client (over curl) against the emulator: what it
// reads from the replies, the error reports it builds, and a login again
// when the ticket has expired.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "SatoshiServer.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/http/HttpGameBackend.h"

namespace {

// Runs the client against an emulator in the test. Calls answer through callbacks that set local
// variables, and PollUntil drives the HTTP client until those are set.
class GameBackendClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        auto client = platform::CurlHttpClient::Create();
        ASSERT_TRUE(client);
        http = std::move(client).value();
        // No slash ends the address here, while the wrong-title test passes one. The client has to
        // accept both forms.
        backend = std::make_unique<platform::HttpGameBackend>(http, server.base() + "gamebackend", "B71CK");
    }
    // Drives the HTTP client until done() holds, or gives up after ten seconds. done() is tested
    // before the time, so a reply brought by the last poll still counts. The steady clock keeps
    // the limit free of changes to the system time.
    bool PollUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            http->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The error callback is empty, so a refused login shows up as a timeout: the expectation fails
    // and a default result is returned.
    platform::GameBackendLoginResult LogIn(const std::string& customId) {
        platform::GameBackendLoginRequest request{customId, true, {}};
        request.infoRequest.getUserVirtualCurrency = true;
        request.infoRequest.getPlayerProfile = true;
        std::optional<platform::GameBackendLoginResult> result;
        backend->LoginWithCustomId(
            request, [&](const auto& r) { result = r; }, [](const auto&) {});
        EXPECT_TRUE(PollUntil([&] { return result.has_value(); }));
        return result.value_or(platform::GameBackendLoginResult{});
    }
    // One cloud function's result, or its failure's report.
    std::pair<nlohmann::json, std::string> Cloud(const std::string& name, const nlohmann::json& parameter = nullptr) {
        bool done = false;
        std::pair<nlohmann::json, std::string> out;
        backend->ExecuteCloudFunction(
            name, parameter, false, [&](const auto& r) { out.first = r.functionResult, done = true; },
            [&](const platform::GameBackendError& e) { out.second = e.errorReport, done = true; });
        EXPECT_TRUE(PollUntil([&] { return done; }));
        return out;
    }

    // Declared first and so destroyed last, after the backend and the HTTP client that talk to it.
    SatoshiServer server;
    std::shared_ptr<platform::HttpClient> http;
    std::unique_ptr<platform::HttpGameBackend> backend;
};

TEST_F(GameBackendClientTest, TheLoginBringsTheBalancesAndTheSameIdEveryTime) {
    const auto first = LogIn("client-device");
    EXPECT_TRUE(first.newlyCreated);
    // Comparing whole maps means that both currencies must be listed at 0 and no others may
    // appear.
    EXPECT_EQ(first.virtualCurrency, (std::map<std::string, int>{{"PT", 0}, {"SR", 0}}));
    EXPECT_TRUE(backend->IsLoggedIn());
    const auto again = LogIn("client-device");
    EXPECT_FALSE(again.newlyCreated);
    EXPECT_EQ(again.playerId, first.playerId);
}

TEST_F(GameBackendClientTest, RefusalsBecomeTheServicesErrorReport) {
    LogIn("reporter");
    // Stays empty until the error callback runs, so the text itself serves as the sign that the
    // reply is in.
    std::string report;
    // Two characters, one fewer than the shortest name allowed.
    backend->UpdateTitleDisplayName(
        "ab", [](const std::string&) {}, [&](const auto& e) { report = e.errorReport; });
    ASSERT_TRUE(PollUntil([&] { return !report.empty(); }));
    // The report is the error's name and message, then a line for each field at fault. The missing
    // function below has no such field, so its report is one line.
    EXPECT_EQ(
        report,
        "InvalidParams: Invalid input parameters\nDisplayName: The display name must be 3 to 25 characters long.");
    EXPECT_EQ(Cloud("noSuchFunction").second,
              "CloudScriptNotFound: No function named noSuchFunction was found to execute");
    // A second backend on the same HTTP client, so polling http serves both. Only the title
    // differs.
    platform::HttpGameBackend wrongTitle(http, server.base() + "gamebackend/", "WRONG");
    std::string refused;
    wrongTitle.LoginWithCustomId(
        {"x", true, {}}, [](const auto&) {}, [&](const auto& e) { refused = e.error; });
    ASSERT_TRUE(PollUntil([&] { return !refused.empty(); }));
    EXPECT_EQ(refused, "InvalidTitleId");
}

TEST_F(GameBackendClientTest, AnExpiredTicketLogsInAgainAndTheCallGoesThrough) {
    LogIn("patient-device");
    // The data of startLevel identifies the play, and addPoint takes it as its levelId.
    const std::string play = Cloud("startLevel").first["data"];
    EXPECT_EQ(Cloud("addPoint", {{"amount", 1}, {"levelId", play}}).first["success"], true);
    // 25 * 3600 = 90000 seconds, a day and an hour. Only the emulator's clock moves, so the client
    // still holds its old ticket and believes it is logged in.
    server.AdvanceSeconds(25 * 3600);
    // Nothing here logs in again. The backend has to do so itself and then repeat the call,
    // without reporting a failure.
    const auto [result, failure] = Cloud("getPoints");
    EXPECT_EQ(failure, "");
    // The point added before the ticket expired is still there, so the new login reached the same
    // player. The value comes as text, not as a number.
    EXPECT_EQ(result["data"], "1");
}

TEST_F(GameBackendClientTest, LeaderboardsComeWithPositionsAndNames) {
    LogIn("ranked");
    bool named = false;
    backend->UpdateTitleDisplayName(
        "Ranked One", [&](const std::string&) { named = true; }, [](const auto&) {});
    // Waits for the name to be accepted before a score is sent, so the row read below has both.
    // Cloud waits for its own reply in the same way.
    ASSERT_TRUE(PollUntil([&] { return named; }));
    Cloud("UpdateHighScore", {{"amount", 900}});
    std::vector<platform::GameBackendLeaderboardEntry> rows;
    bool done = false;
    backend->GetLeaderboard(
        "PlayerScore", 0, 10, [&](const auto& r) { rows = r, done = true; }, [](const auto&) {});
    ASSERT_TRUE(PollUntil([&] { return done; }));
    ASSERT_EQ(rows.size(), 1u);
    // Positions count from 0, so the best player stands at 0.
    EXPECT_EQ(rows[0].position, 0);
    EXPECT_EQ(rows[0].displayName, "Ranked One");
    EXPECT_EQ(rows[0].statValue, 900);
}

} // namespace
