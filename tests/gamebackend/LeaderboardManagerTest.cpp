// The leaderboard panel's rows: the top list, the player's own row, and what
// is kept when the answer is short, empty or fails.
#include <gtest/gtest.h>

#include "SatsTestWorld.h"
#include "engine/ComponentRegistry.h"
#include "engine/Rigidbody2D.h"
#include "gamebackend/LeaderboardManager.h"
#include "gamebackend/OnEnableScriptLeaderboard.h"
#include "gamebackend/PlayfabGameController.h"

namespace {

// Fills the fake backend with leaderboard answers, opens the panel and reads the texts its rows
// end up showing, with the log telling which answers were missing or failed. Answers set before
// Open are the ones the panel loads by itself; later ones need an explicit call to the manager and
// a few frames to arrive. The score test skips the panel and follows a high score from the cloud
// call to the posted statistic. The finale test at the end uses a bare harness and no backend,
// only a physics body and a probe that counts messages.
constexpr const char* kRows = "LeaderboardPanel/Window/Row";

// Positions count from 0 and scores fall by one from 1000, so entry 9 has position 9 and score
// 991. Entry 1 has an empty display name, which lets a test of two or more entries cover the
// nameless case.
std::vector<platform::GameBackendLeaderboardEntry> Entries(int count) {
    std::vector<platform::GameBackendLeaderboardEntry> out;
    for (int i = 0; i < count; ++i)
        out.push_back({i, "id" + std::to_string(i), i == 1 ? "" : "P" + std::to_string(i), 1000 - i});
    return out;
}

class LeaderboardManagerTest : public ::testing::Test {
protected:
    // The backend's answers must be set before this call, since the panel asks for them during the
    // 0.3 seconds run here. The reference is to the manager's single instance, which exists once
    // the panel is open.
    LeaderboardManager& Open() {
        sats.backend->displayName = "Ann";
        sats.Create();
        PlayfabGameController::Instance()->OpenLeaderboardPanel();
        sats.harness.RunFor(0.3f); // the panel loads its lists a moment after it opens
        return *LeaderboardManager::instance();
    }
    // Row(0, "Rank") reads LeaderboardPanel/Window/Row0/Rank.
    std::string Row(int i, const char* field) const { return sats.TextAt(kRows + std::to_string(i) + "/" + field); }

    SatsTestWorld sats;
};

TEST_F(LeaderboardManagerTest, TheTopListAndTheOwnRowFillThePanel) {
    sats.backend->leaderboard = Entries(12);
    // Position 4 counts from 0 and is shown as rank "5.".
    sats.backend->ownEntry = platform::GameBackendLeaderboardEntry{4, "me", "Ann", 300};
    Open();
    EXPECT_EQ(Row(0, "Rank"), "1.");
    EXPECT_EQ(Row(0, "Name"), "P0");
    EXPECT_EQ(Row(9, "Score"), "991");
    EXPECT_EQ(Row(1, "Name"), "") << "an entry without a display name shows an empty name";
    EXPECT_EQ(sats.TextAt("LeaderboardPanel/Window/Winner"), "P0");
    EXPECT_EQ(sats.TextAt("LeaderboardPanel/Window/You/Rank"), "5.");
    EXPECT_EQ(sats.TextAt("LeaderboardPanel/Window/You/Score"), "300");
    EXPECT_TRUE(sats.harness.log().Contains("Position: 4, Name: Ann, Score: 300"));
}

TEST_F(LeaderboardManagerTest, AShortListFillsOnlyTheFirstRowsAndAZeroScoreKeepsTheOwnRow) {
    sats.backend->leaderboard = Entries(3);
    // Position 7 would be shown as "8.", so the dash expected below proves that an entry with
    // score 0 leaves the own row unwritten.
    sats.backend->ownEntry = platform::GameBackendLeaderboardEntry{7, "me", "Ann", 0};
    Open();
    EXPECT_EQ(Row(2, "Name"), "P2");
    EXPECT_EQ(Row(3, "Name"), "") << "the fourth row keeps its text";
    EXPECT_EQ(sats.TextAt("LeaderboardPanel/Window/You/Rank"), "-");
    EXPECT_EQ(sats.TextAt("LeaderboardPanel/Window/You/Score"), "0");
}

TEST_F(LeaderboardManagerTest, AnEmptyOrFailedListKeepsWhatThePanelShowed) {
    // The backend has no entries and no own entry yet, so this first load finds nothing to show.
    auto& board = Open();
    EXPECT_EQ(sats.TextAt("LeaderboardPanel/Window/Winner"), "");
    EXPECT_TRUE(sats.harness.log().Contains("Player data not found in the leaderboard"));
    // A good load comes first so that the failing one has rows to lose; without it the check for
    // P0 would have nothing to keep.
    sats.backend->leaderboard = Entries(2);
    board.GetTopPlayers();
    sats.Frames(3);
    // These names pick the calls that fail, and they return in the logged error texts.
    sats.backend->failing = {"Leaderboard", "AroundPlayer"};
    board.GetTopPlayers();
    board.GetPlayerLeaderboardData();
    sats.Frames(3);
    EXPECT_EQ(Row(0, "Name"), "P0");
    EXPECT_TRUE(
        sats.harness.log().Contains("Failed to retrieve leaderboard: ServiceUnavailable: Leaderboard is failing"));
    EXPECT_TRUE(sats.harness.log().Contains(
        "Failed to retrieve player leaderboard data: ServiceUnavailable: AroundPlayer is failing"));
}

TEST_F(LeaderboardManagerTest, AScoreIsRecordedByTheCloudFunctionThenPosted) {
    sats.backend->displayName = "Ann";
    sats.Create();
    PlayfabGameController::Instance()->CheckHighScore(420);
    // The statistic is posted only after the cloud function has answered, so the frames must cover
    // both steps.
    sats.Frames(3);
    ASSERT_FALSE(sats.backend->cloudCalls.empty());
    EXPECT_EQ(sats.backend->cloudCalls.back().functionName, "UpdateHighScore");
    EXPECT_EQ(sats.backend->cloudCalls.back().parameter, nlohmann::json({{"amount", 420}}));
    EXPECT_TRUE(sats.harness.log().Contains("Updated"));
    ASSERT_EQ(sats.backend->postedStatistics.size(), 1u);
    EXPECT_EQ(sats.backend->postedStatistics[0].value, 420);
    EXPECT_TRUE(sats.harness.log().Contains("Score posted to leaderboard: PlayerScore"));
}

} // namespace

namespace {

// Receives the finale's last word.
class GameOverProbe : public engine::Component {
public:
    // Static, so the count outlives the component and the test has to zero it before use.
    static inline int calls = 0;
    void GameOver() { ++calls; }
};
// Registers the method under its message name, so that a GameOver message sent to the panel
// reaches the probe.
BW_REGISTER_COMPONENT(GameOverProbe, "GameOverProbe") { r.Message("GameOver", &GameOverProbe::GameOver); }

TEST(OnEnableScriptLeaderboard, TheFinaleDropsThePanelAndEndsItFiveSecondsLater) {
    engine::Harness harness;
    auto& panel = harness.world().CreateGameObject("Panel");
    auto& body = panel.AddComponent<engine::Rigidbody2D>();
    // The body starts out held, so the drop shows as kinematic turning false.
    body.SetKinematic(true);
    panel.AddComponent<GameOverProbe>();
    auto& script = panel.AddComponent<OnEnableScriptLeaderboard>();
    GameOverProbe::calls = 0;
    harness.Frame();
    script.RigidBodyOn();
    // The waits add up from the call to RigidBodyOn: still held at 0.4 seconds, falling by 0.6, no
    // GameOver at 5.4 and exactly one by 5.7. That places the drop near half a second and the end
    // five seconds after it.
    harness.RunFor(0.4f);
    EXPECT_TRUE(body.isKinematic());
    harness.RunFor(0.2f);
    EXPECT_FALSE(body.isKinematic());
    harness.RunFor(4.8f);
    EXPECT_EQ(GameOverProbe::calls, 0);
    harness.RunFor(0.3f);
    EXPECT_EQ(GameOverProbe::calls, 1);
}

} // namespace
