// Whole roads a player walks, played by the real game (build/brindlewick,
// headless) with an input script against the real local services
// (build/brindlewick-server) on a free port, each journey in a fresh folder.
//
// To add a journey: write scripts/NAME.txt (the commands are listed in the
// README under --script) and add a row to kJourneys: its name, and the runs
// in order (a script and the game's extra flags). Runs of one journey share
// the data folder, so a later run sees what an earlier one kept. A journey
// marked ServicesComeLate starts with the services down; they come up once
// the game has said "No Internet". A page the game opens in the system browser
// goes to browser/pick-account, which signs in as a player would.
//
// The services speak HTTPS as they do under `make play`: their data folder
// sits inside the game's, where the shipped "caBundle" setting finds the
// authority they make on first start.
//
// The server's clock: a run may move it forward before the game starts
// (advanceBefore, seconds), or while the game plays, as soon as the game has
// written a given line (moveWhile), so a script sees the next server day
// without a restart.
//
// Seeds: --ai with a fixed --seed replays one play exactly, so a journey that
// needs a loss or an out-of-moves uses a seed that gives one. A change to the
// board's rules can move those outcomes; then find another seed (run the
// script with --seed N for a few N) and note it in the row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <httplib.h>

#include "JourneyProcess.h"
#include "ServerProcess.h"
#include "platform/DataFolder.h"
#include "platform/sqlite/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSigningKey = "JourneyKey0123456789abcdefghijk";
constexpr int kRunSeconds = 240;

enum class Services { Up, ComeLate };

struct ClockMove {
    std::string afterLine; // the game's log line that starts the move
    long seconds = 0;
};

struct GameRun {
    std::string script;
    std::string flags;
    long advanceBefore = 0;
    std::optional<ClockMove> moveWhile = std::nullopt;
    // An operator command of the services run before the game (e.g. "credit", an e-mail, amount, reason).
    std::vector<std::string> before = {};
};

// What the player's save holds before the first run.
enum class Save { Fresh, CashOutLockedNow };

// No house ads on most roads: an ad over the win popup would take the scripts' clicks.
const std::vector<std::string> kNoAds{"--ad-fill", "0"};
const std::vector<std::string> kEveryAdFilled{"--ad-fill", "1", "--ad-min-watch", "0"};

struct Journey {
    std::string name;
    std::vector<GameRun> runs;
    Services services = Services::Up;
    std::vector<std::string> serverFlags = kNoAds;
    Save save = Save::Fresh;
};

constexpr long kDay = 86400;

// A new account on the first run, then a daily reward on each of seven server
// days; on the eighth start, the same server day, the calendar stays closed.
std::vector<GameRun> SevenDailyRewards() {
    std::vector<GameRun> runs{{"register_on_the_map", "--seed 2"}, {"daily_reward", "--scene main --seed 2"}};
    for (int day = 2; day <= 7; ++day) runs.push_back({"daily_reward", "--scene main --seed 2", kDay});
    runs.push_back({"daily_reward_not_yet", "--scene main --seed 2"});
    return runs;
}

const Journey kJourneys[] = {
    {"FirstStartConsentMapLevelOneWonNextLevelTwo", {{"first_start_to_level_two", "--ai --seed 2"}}},
    {"LossRetryPlayAgainHome", {{"loss_retry_home", "--ai --seed 37"}}},
    {"OutOfMovesBuyMovesWin", {{"out_of_moves_buy_win", "--ai --seed 1"}}},
    {"LevelOneTutorialTeachesTheFirstTap", {{"level_one_tutorial", "--seed 4"}}},
    {"LeaveALevel", {{"leave_level", "--seed 4"}}},
    {"PauseSettingsResumeLeave", {{"pause_settings", "--seed 4"}}},
    {"StartOnTheMap", {{"start_on_the_map", "--scene map"}}},
    {"StartOnALevel", {{"start_on_a_level", "--level 1 --ai --seed 2"}}},
    {"QuitAndStartAgainKeepsProgressCoinsLives",
     {{"first_start_to_level_two", "--ai --seed 2"}, {"start_again_keeps_progress", "--seed 5"}}},
    {"CoinShopPackBoughtAndCredited", {{"coin_shop_purchase", ""}}},
    {"ReferralCodeSharedFriendRegisteredShowsInInvitesAndHistory", {{"referral_invite", ""}}},
    {"ServicesDownNoInternetRetryMap", {{"services_down_retry", "--seed 6"}}, Services::ComeLate},
    {"SatsLevelWinHeaderWithdrawPanelLeaderboard", {{"sats_win_header_leaderboard", "--ai --seed 2"}}},
    {"SatsZebedeeLinkedThroughTheProviderPageAndWithdrawn", {{"sats_link_zebedee_withdraw", "--ai --seed 2"}}},
    {"LuckyWheelSpinClaimReopen", {{"lucky_wheel_spin_claim", "--scene map"}}},
    {"LuckyWheelPrizeClaimedWithAVideo", {{"lucky_wheel_video_claim", "--scene map"}}, Services::Up, kEveryAdFilled},
    {"RegisterSignOutSignInWithGoogleAlertsInbox", {{"accounts_register_google", "--scene map"}}},
    {"CashOutLockedThenFreedByTheNextServerDay",
     {{"cash_out_timer", "--seed 3", 0, ClockMove{"Same Day - configuring now", kDay}}},
     Services::Up,
     kNoAds,
     Save::CashOutLockedNow},
    {"AWinShowsABannerAndAnInterstitial",
     {{"interstitial_and_banner_after_a_win", "--ai --seed 2"}},
     Services::Up,
     kEveryAdFilled},
    {"SevenDailyRewardsOverSevenServerDays", SevenDailyRewards()},
    {"RegisterCashOutToAnExchangePayoutCompletes",
     {{"register_account", "--scene map"},
      {"withdraw_to_exchange",
       "--scene map",
       0,
       std::nullopt,
       {"credit", "ann@example.com", "123456", "journey grant"}}},
     Services::Up,
     {"--ad-fill", "0", "--exchange-delay", "2"}},
};

void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The shipped content, with the local services' address moved to this journey's port.
void CopyContent(const fs::path& to, int port) {
    fs::copy(BW_CONTENT_DIR, to, fs::copy_options::recursive);
    const std::string from = "127.0.0.1:48620", into = "127.0.0.1:" + std::to_string(port);
    for (const auto& entry : fs::recursive_directory_iterator(to)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        bool changed = false;
        for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + into.size())) {
            s.replace(at, from.size(), into);
            changed = true;
        }
        if (changed) std::ofstream(entry.path(), std::ios::trunc) << s;
    }
}

class JourneyTest : public ::testing::TestWithParam<Journey> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bw-journey-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ::setenv("BRINDLEWICK_SIGNING_KEY", kSigningKey, 1);
        // The browser xdg-open hands a sign-in page to: it picks the account in the page's form.
        ::setenv("BROWSER", BW_JOURNEY_BROWSER, 1);
        // It trusts the authority the services make in their data folder, as the game does.
        ::setenv("JOURNEY_BROWSER_CA", (folder / "data" / "server" / "tls" / "ca.pem").c_str(), 1);
        port = ServerProcess::FreePort();
        ASSERT_GT(port, 0);
        CopyContent(folder / "content", port);
    }
    void TearDown() override {
        ::unsetenv("BRINDLEWICK_SIGNING_KEY");
        ::unsetenv("BROWSER");
        ::unsetenv("JOURNEY_BROWSER_CA");
        std::error_code ignored;
        if (!HasFailure()) fs::remove_all(folder, ignored);
        else std::cerr << "the journey's folder is kept: " << folder << "\n";
    }

    std::vector<std::string> Arguments(const GameRun& run) const {
        std::vector<std::string> args{"--headless",
                                      "--script",
                                      std::string(BW_JOURNEY_SCRIPTS) + "/" + run.script + ".txt",
                                      "--data-dir",
                                      (folder / "data").string(),
                                      "--content-dir",
                                      (folder / "content").string()};
        for (auto& w : Words(run.flags)) args.push_back(w);
        return args;
    }

    void StartServices(const Journey& journey) {
        server = std::make_unique<ServerProcess>(kSigningKey, port, journey.serverFlags,
                                                 ServerProcess::Transport::Https, folder / "data" / "server");
    }

    bool MoveServerClock(long seconds) const {
        httplib::Client admin("https://127.0.0.1:" + std::to_string(port));
        admin.set_ca_cert_path(server->authority().c_str());
        admin.enable_server_certificate_verification(true);
        auto reply = admin.Post("/admin/clock?advance=" + std::to_string(seconds), "", "text/plain");
        return reply && reply->status == 200;
    }

    // As a withdrawal that used up the day's allowance leaves it, a moment ago
    // by the server's clock (UTC): the lock's time of day and its day number.
    void LockTheCashOutNow() const {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char time[16];
        std::strftime(time, sizeof time, "%H:%M:%S", &utc);
        auto data = platform::DataFolder::Resolve(folder / "data"); // made as the game makes it
        ASSERT_TRUE(data.ok()) << data.error();
        auto prefs = platform::SqlitePreferences::Open(data.value());
        ASSERT_TRUE(prefs.ok()) << prefs.error();
        auto& save = *prefs.value();
        save.SetString("CashOutLock", time);
        save.SetInt("CashOutLockDay", (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday);
        save.Save();
    }

    // A lock begun just before midnight is freed by the day's end, not by the journey's move.
    static bool NearUtcMidnight() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        return utc.tm_hour == 23 && utc.tm_min >= 58;
    }

    fs::path folder;
    int port = 0;
    std::unique_ptr<ServerProcess> server;
};

TEST_P(JourneyTest, TheRoadHasNoDeadEnd) {
    const Journey& journey = GetParam();
    if (journey.save == Save::CashOutLockedNow) {
        if (NearUtcMidnight()) {
            GTEST_SKIP() << "too close to the end of the UTC day";
        }
        LockTheCashOutNow();
    }
    if (journey.services == Services::Up) StartServices(journey);
    for (const GameRun& run : journey.runs) {
        if (run.advanceBefore) {
            ASSERT_TRUE(MoveServerClock(run.advanceBefore)) << run.script;
        }
        if (!run.before.empty() && server) {
            const std::vector<std::string> more(run.before.begin() + 2, run.before.end());
            ASSERT_EQ(server->RunCommand(run.before[0], run.before.at(1), more), 0) << run.before[0];
        }
        JourneyProcess game(folder, Arguments(run));
        if (!server) {
            ASSERT_TRUE(game.WaitForOutput("No Internet", 60)) << game.Output();
            StartServices(journey);
        }
        ASSERT_TRUE(server->running()) << "brindlewick-server did not start";
        if (run.moveWhile) {
            ASSERT_TRUE(game.WaitForOutput(run.moveWhile->afterLine, 120)) << game.Output();
            ASSERT_TRUE(MoveServerClock(run.moveWhile->seconds));
        }
        const int status = game.Wait(kRunSeconds);
        ASSERT_EQ(status, 0) << run.script << (status < 0 ? ": did not end in time" : ": failed") << "\n"
                             << game.Output();
    }
}

INSTANTIATE_TEST_SUITE_P(Journeys, JourneyTest, ::testing::ValuesIn(kJourneys),
                         [](const auto& row) { return row.param.name; });

// Outside the table: runs that check the game binary's own promises.
class GameBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bw-binary-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string Bytes(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    fs::path folder;
};

// The automatic player's picks, the refill colours and every other draw come
// from the seeded source: the same flags give the same pictures.
TEST_F(GameBinaryTest, TheSameSeedReplaysTheAutomaticPlayerExactly) {
    std::string shots[2];
    for (int run = 0; run < 2; ++run) {
        const std::string shot = (folder / ("run" + std::to_string(run) + ".png")).string();
        JourneyProcess game(
            folder, {"--headless", "--level", "1", "--ai", "--seed", "3", "--frames", "1500", "--screenshot", shot});
        ASSERT_EQ(game.Wait(kRunSeconds), 0) << game.Output();
        shots[run] = Bytes(shot);
    }
    ASSERT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "two runs with --seed 3 drew different boards";
}

// A headless run without --data-dir plays in a temporary folder, never in the
// player's own save under the data home.
TEST_F(GameBinaryTest, HeadlessWithoutADataFolderLeavesThePlayersSaveAlone) {
    const fs::path home = folder / "home";
    fs::create_directories(home);
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    JourneyProcess game(folder, {"--headless", "--scene", "map", "--frames", "120"});
    const int status = game.Wait(kRunSeconds);
    ::setenv("HOME", oldHome.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(status, 0) << game.Output();
    EXPECT_FALSE(fs::exists(home / "data" / "brindlewick")) << "the run wrote into the player's data home";
    EXPECT_FALSE(fs::exists(home / ".local")) << "the run wrote into the player's data home";
}

// The services started by hand keep their data (and their HTTPS authority) in
// the player's data home; a headless first start plays in a temporary folder
// and still trusts them, answers the connectivity check and reaches the map.
TEST_F(GameBinaryTest, AHeadlessFirstStartReachesTheMapOnServicesStartedByHand) {
    const fs::path dataHome = folder / "data";
    ::setenv("BRINDLEWICK_SIGNING_KEY", kSigningKey, 1);
    const int port = ServerProcess::FreePort();
    ServerProcess services(kSigningKey, port, {"--ad-fill", "0"}, ServerProcess::Transport::Https,
                           dataHome / "brindlewick" / "server");
    ASSERT_TRUE(services.running());
    CopyContent(folder / "content", port);
    const fs::path script = folder / "first.txt";
    std::ofstream(script) << "wait 90\ntap-object /Canvas/Privacy/Accept\nexpect-scene map\nquit\n";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    JourneyProcess game(folder,
                        {"--headless", "--script", script.string(), "--content-dir", (folder / "content").string()});
    const int status = game.Wait(kRunSeconds);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("BRINDLEWICK_SIGNING_KEY");
    EXPECT_EQ(status, 0) << game.Output();
    EXPECT_EQ(game.Output().find("No Internet"), std::string::npos) << game.Output();
}

} // namespace

// The desktop opens a brindlewick:// link by starting the game once more: with
// the game already running on the same data, that start hands the link over
// and ends, and the running game takes it.
TEST_F(GameBinaryTest, AStartWithALinkHandsItToTheGameAlreadyRunning) {
    const fs::path data = folder / "data", first = folder / "running", second = folder / "second";
    fs::create_directories(first), fs::create_directories(second);
    std::ofstream(first / "stay.txt") << "expect-scene map\nsleep 60\nquit\n";
    JourneyProcess running(first, {"--headless", "--scene", "map", "--data-dir", data.string(), "--script",
                                   (first / "stay.txt").string()});
    ASSERT_TRUE(running.WaitForOutput("scene loaded: map", 120)) << running.Output();
    const std::string link = "brindlewick://zbd/callback?code=from-the-browser&state=s1";
    JourneyProcess handing(second, {"--headless", "--data-dir", data.string(), link});
    EXPECT_EQ(handing.Wait(60), 0) << handing.Output();
    EXPECT_NE(handing.Output().find("the link went to the game already running"), std::string::npos)
        << handing.Output();
    EXPECT_TRUE(running.WaitForOutput("a link came from another start of the game", 30)) << running.Output();
}
