// One level's whole road against the real local services: from the map a pin
// opens the level-start popup, the level is played by the automatic player to
// a win (a lost try is retried), each try on the server's play ticket, the
// stars land in the preferences and the score the server's replay of the win
// reaches on the server, and the next step walks the marker on to level 2.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ServerProcess.h"
#include "backend/JsonRecord.h"
#include "backend/LoginSecrets.h"
#include "backend/RestAPI.h"
#include "backend/ScoreOutbox.h"
#include "board/PlayInputs.h"
#include "engine/Harness.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PlayTicketHold.h"
#include "leveldata/MapProgress.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "screens/LevelsMap.h"
#include "screens/MenuComplete.h"
#include "screens/OutOfMoves.h"
#include "screens/PlayMenu.h"

namespace {

using Zephrane::Scripts::LevelHandle::BoardLaunchOptions;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;
using Zephrane::Scripts::LevelHandle::PlayInputs;
using Zephrane::Scripts::LevelHandle::PlayTicketHold;
namespace Popups = Zephrane::Scripts::Popups;

constexpr const char* kKey = "LocalTestKey0123456789abcdefgh";

// Steps frames (the network included) until done, up to a real-time limit.
bool RunUntil(engine::Harness& harness, const std::function<bool()>& done, int seconds = 60) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        harness.Frame();
    }
    return true;
}

template <class T>
T* Shown(engine::World& world) {
    auto* popup = world.FindObjectOfType<T>();
    return popup && popup->gameObject().activeInHierarchy() && !popup->hiding() ? popup : nullptr;
}

class LevelRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("BRINDLEWICK_SIGNING_KEY", kKey, 1);
        ASSERT_TRUE(server.running()) << "brindlewick-server did not start";
        // Play tickets and reports both go to this server.
        ::setenv("BRINDLEWICK_BACKEND_URL", server.baseUrl().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("BRINDLEWICK_SIGNING_KEY");
        ::unsetenv("BRINDLEWICK_BACKEND_URL");
    }

    // The automatic player plays faster than real time here; the server's clock is moved on
    // by an hour so that its report is not refused as too fast for its ticket.
    void MoveServerClockOn() {
        httplib::Client client("127.0.0.1", server.port());
        auto reply = client.Post("/admin/clock?advance=3600", "", "text/plain");
        ASSERT_TRUE(reply && reply->status == 200);
    }

    std::string Register(const std::string& email) {
        httplib::Client client("127.0.0.1", server.port());
        RestAPI::Register record;
        record.email = email;
        record.password = "longenough";
        auto reply = client.Post("/user/register", backend::ToBody(record), "application/json");
        if (!reply || reply->status != 200) return {};
        auto parsed = backend::FromBody<RestAPI::Register>(reply->body);
        return parsed.ok() ? parsed.value().token : std::string{};
    }

    int ServerTotal(const std::string& token) {
        httplib::Client client("127.0.0.1", server.port());
        auto reply = client.Get("/user/scores?gameId=5", {{"jwt", token}});
        if (!reply || reply->status != 200) return -1;
        auto parsed = backend::FromBody<RestAPI::getTotalScores>(reply->body);
        return parsed.ok() ? parsed.value().score : -1;
    }

    ServerProcess server{kKey};
};

TEST_F(LevelRoadTest, FromTheMapLevelOneIsWonStoredAndReportedAndTheMarkerWalksOn) {
    const std::string token = Register("road@example.com");
    ASSERT_FALSE(token.empty());

    auto prefs = std::make_shared<platform::FakePreferences>();
    auto secrets = std::make_shared<platform::FakeProtectedStorage>();
    auto created = platform::CurlHttpClient::Create();
    ASSERT_TRUE(created.ok()) << created.error();
    std::shared_ptr<platform::HttpClient> curl = std::move(created).value();
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR, 1});
    auto& world = harness.world();
    world.ProvideService<platform::Preferences>(prefs);
    world.ProvideService<platform::ProtectedStorage>(secrets);
    world.ProvideService<platform::HttpClient>(curl);
    auto launch = std::make_shared<BoardLaunchOptions>();
    launch->ai = true; // the automatic player taps for us and presses "Go!"
    world.ProvideService(std::move(launch));
    harness.beforeFrame = [curl] { curl->Poll(); };
    LoginSecrets::StoreToken(world, token);

    // What the start screen leaves behind: the long-lived game manager.
    world.CreateGameObject("GameManager").AddComponent<GameManager>();
    ASSERT_TRUE(harness.LoadScene("map"));
    harness.Frames(3);
    ASSERT_NE(Zephrane::MapScripts::LevelsMap::Instance(), nullptr);

    // The pin of level 1 opens the level-start popup; "Play" opens the level.
    Zephrane::MapScripts::LevelsMap::OnLevelSelected(1);
    ASSERT_TRUE(RunUntil(
        harness, [&] { return Shown<Popups::PlayMenu>(world) != nullptr; }, 60));
    // The popup asked for the play's ticket; the level starts once it is in.
    ASSERT_TRUE(RunUntil(
        harness, [&] { return PlayTicketHold::Held(world, 1); }, 60));
    Shown<Popups::PlayMenu>(world)->StartLevel();

    // Play until won; a lost try (continue declined) is played again. The
    // board comes from the ticket's seed, which the server draws, and the
    // automatic player loses level 1 about two tries in five: enough tries, and
    // a life for each, that a win comes however the seeds fall.
    constexpr int kTries = 12;
    int score = 0;
    for (int attempt = 0; attempt < kTries && score == 0; ++attempt) {
        ASSERT_TRUE(RunUntil(
            harness, [&] { return LevelManager::Instance() && LevelManager::Instance()->levelLoaded; }, 60));
        LevelManager::Instance()->basePath = server.baseUrl();
        EXPECT_FALSE(PlayInputs::Of(world).ticket().empty()) << "the board was built from the ticket's seed";
        MoveServerClockOn();
        ASSERT_TRUE(RunUntil(
            harness,
            [&] {
                auto* manager = LevelManager::Instance();
                if (!manager) return false;
                if (auto* offer = Shown<Popups::OutOfMoves>(world)) offer->CancelContinue();
                return manager->gameState() == GameState::Win || manager->gameState() == GameState::GameOver;
            },
            120));
        auto* manager = LevelManager::Instance();
        if (manager->gameState() == GameState::Win) {
            score = manager->Score();
        } else {
            ASSERT_TRUE(RunUntil(
                harness, [&] { return PlayTicketHold::Held(world, 1); }, 60));
            prefs->SetInt("life", 5);
            manager->RestartLevel();
            // The level's scene loads again at the end of a frame: wait for the new try.
            ASSERT_TRUE(RunUntil(
                harness,
                [&] {
                    auto* next = LevelManager::Instance();
                    return next && next->gameState() != GameState::GameOver;
                },
                10));
        }
    }
    ASSERT_GT(score, 0) << "level 1 was not won in " << kTries << " tries";

    // The stars are stored and the score is credited on the server.
    EXPECT_GE(prefs->GetInt("Level.001.StarsCount", 0), 1);
    EXPECT_EQ(prefs->GetInt("Level.001.Score", 0), score);
    ASSERT_TRUE(RunUntil(
        harness, [&] { return ScoreOutbox::Ensure(world).Reports().empty(); }, 60));
    EXPECT_EQ(ServerTotal(token), score);

    // Next: back on the map the marker walks to level 2 and its popup opens by itself.
    ASSERT_TRUE(RunUntil(
        harness, [&] { return Shown<Popups::MenuComplete>(world) != nullptr; }, 60));
    Shown<Popups::MenuComplete>(world)->Next();
    ASSERT_TRUE(RunUntil(
        harness, [&] { return Zephrane::MapScripts::LevelsMap::Instance() != nullptr; }, 60));
    ASSERT_TRUE(RunUntil(
        harness, [&] { return Shown<Popups::PlayMenu>(world) != nullptr; }, 60));
    EXPECT_EQ(Zephrane::MapScripts::MapProgress::Of(world).CurrentLevel(), 2);
    EXPECT_EQ(prefs->GetInt("win", -1), 0) << "the walk clears the win mark";
    EXPECT_FALSE(Zephrane::MapScripts::LevelsMap::IsLevelLocked(2));
}

} // namespace
