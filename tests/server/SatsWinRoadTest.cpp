// A won level on the game's own road, against the real server binary: the
// map brings the sat object, the win popup asks it for the level's sat, and
// back on the map the header shows it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ServerProcess.h"
#include "engine/Harness.h"
#include "engine/Text.h"
#include "gamebackend/PlayfabGameController.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "platform/http/HttpGameBackend.h"
#include "platform/openssl/OpenSslRandom.h"
#include "screens/LevelsMap.h"
#include "screens/MenuComplete.h"
#include "screens/OutOfMoves.h"
#include "screens/PlayMenu.h"

namespace {

using Zephrane::Scripts::LevelHandle::BoardLaunchOptions;
using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;
namespace Popups = Zephrane::Scripts::Popups;

// Checks the condition before the first frame, so one that already holds costs no frame. The limit
// is wall-clock time and is looked at only between frames, so a slow frame can run past it. The
// condition is called once per frame and may act as well as test, which WinTheLevel relies on.
bool RunUntil(engine::Harness& harness, const std::function<bool()>& done, int seconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        harness.Frame();
    }
    return true;
}

// Null for a popup that is inactive in the hierarchy or already on its way out, so a non-null
// result is one the player could press now. Callers wait on it with RunUntil and then fetch it
// again to use it.
template <class T>
T* Shown(engine::World& world) {
    auto* popup = world.FindObjectOfType<T>();
    return popup && popup->gameObject().activeInHierarchy() && !popup->hiding() ? popup : nullptr;
}

// Plays the open level with the automatic player until it is won; false after four lost tries.
bool WinTheLevel(engine::Harness& harness) {
    auto& world = harness.world();
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!RunUntil(
                harness, [&] { return LevelManager::Instance() && LevelManager::Instance()->levelLoaded; }, 10))
            return false;
        // The condition also plays its part: on each pass it turns down the out-of-moves offer if
        // one is up, as nobody else here answers it. The manager is fetched anew each time and may
        // be null.
        const bool ended = RunUntil(
            harness,
            [&] {
                auto* manager = LevelManager::Instance();
                if (auto* offer = Shown<Popups::OutOfMoves>(world)) offer->CancelContinue();
                return manager &&
                       (manager->gameState() == GameState::Win || manager->gameState() == GameState::GameOver);
            },
            120);
        // Running out of time gives up altogether; only a game over leads to another try.
        if (!ended) return false;
        if (LevelManager::Instance()->gameState() == GameState::Win) return true;
        LevelManager::Instance()->RestartLevel();
    }
    return false;
}

TEST(SatsWinRoad, ALevelWonFromTheMapAddsASatThatTheHeaderShows) {
    // Declared before the client and the harness, so it is destroyed after them and the server
    // outlives whatever still talks to it.
    ServerProcess server{"LocalTestKey0123456789abcdefgh", 0, {}, ServerProcess::Transport::Https};
    ASSERT_TRUE(server.running());
    platform::CurlHttpClient::Options trust; // over HTTPS, as the game speaks to the services
    // The server's certificate is signed by an authority kept in its own data folder, so the
    // client has to be given that file. It is handed over after running() is known to be true,
    // when the server has reported that it listens.
    trust.caBundleFile = server.authority().string();
    auto created = platform::CurlHttpClient::Create(trust);
    ASSERT_TRUE(created.ok()) << created.error();
    std::shared_ptr<platform::HttpClient> curl = std::move(created).value();
    // On world seed 13 the automatic player wins level 1 (a play again deals the same board).
    engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR, 13});
    auto& world = harness.world();
    // The services go in before the first object is created and before the map loads, so
    // components find them when they start.
    world.ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
    world.ProvideService<platform::ProtectedStorage>(std::make_shared<platform::FakeProtectedStorage>());
    world.ProvideService<platform::SecureRandom>(std::make_shared<platform::OpenSslRandom>());
    world.ProvideService<platform::HttpClient>(curl);
    world.ProvideService<platform::GameBackend>(
        std::make_shared<platform::HttpGameBackend>(curl, server.baseUrl() + "gamebackend/", "B71CK"));
    auto launch = std::make_shared<BoardLaunchOptions>();
    // The board is played by the automatic player, which is why WinTheLevel has only to run frames
    // and answer the offer.
    launch->ai = true;
    world.ProvideService(std::move(launch));
    // The client shared by the services and the backend is polled ahead of each frame, so replies
    // can arrive while RunUntil waits. The lambda holds its own shared pointer, which keeps the
    // client alive as long as the callback.
    harness.beforeFrame = [curl] { curl->Poll(); };
    world.CreateGameObject("GameManager").AddComponent<GameManager>();
    ASSERT_TRUE(harness.LoadScene("map"));
    // The null test matters here because the controller may not exist yet; the later wait for
    // Totalsats uses the instance without one.
    ASSERT_TRUE(RunUntil(
        harness, [] { return PlayfabGameController::Instance() && PlayfabGameController::Instance()->loggedIn(); },
        20));

    Zephrane::MapScripts::LevelsMap::OnLevelSelected(1);
    ASSERT_TRUE(RunUntil(
        harness, [&] { return Shown<Popups::PlayMenu>(world) != nullptr; }, 10));
    Shown<Popups::PlayMenu>(world)->StartLevel();
    ASSERT_TRUE(WinTheLevel(harness)) << "level 1 was not won in four tries";
    ASSERT_TRUE(RunUntil(
        harness, [&] { return Shown<Popups::MenuComplete>(world) != nullptr; }, 20));
    Shown<Popups::MenuComplete>(world)->Home();
    ASSERT_TRUE(RunUntil(
        harness, [] { return PlayfabGameController::Instance()->Totalsats == 1; }, 20));
    // Waiting for the counter itself, and not just for the scene to change, is what lets the lines
    // below use Find's result without a null test.
    ASSERT_TRUE(RunUntil(
        harness, [&] { return world.activeSceneName() != "game" && world.Find("Canvas/SatsBar/Sats/Count"); }, 20));
    harness.Frames(2);
    EXPECT_EQ(world.Find("Canvas/SatsBar/Sats/Count")->GetComponent<engine::Text>()->text, "1 sats");
    EXPECT_EQ(world.FindObjectsOfType<PlayfabGameController>().size(), 1u) << "the map's second copy went";
}

} // namespace
