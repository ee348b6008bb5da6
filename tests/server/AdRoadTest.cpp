// The ads of a level's road against the real local services: the video of
// the out-of-moves offer continues the level, the life shop's video refills
// the lives, and the interstitial after a win comes up on screen. The game's
// own ad manager, house-ad service and overlay, from the real content.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "ServerProcess.h"
#include "ads/AdManagerApplovin.h"
#include "ads/AdOverlay.h"
#include "ads/OverlayAdPresenter.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Harness.h"
#include "engine/Transform.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakePreferences.h"
#include "platform/local/VastAds.h"
#include "screens/LifeShop.h"
#include "screens/OutOfMoves.h"
#include "screens/PopupManager.h"

namespace {

using Zephrane::Scripts::LevelHandle::GameState;
using Zephrane::Scripts::LevelHandle::LevelManager;
namespace Popups = Zephrane::Scripts::Popups;

// Drives the game in a headless harness against a freshly started server process, going from a
// game event to the popup or ad request, through the overlay and back to game state. AdRoad wires
// the world, and its waits run frames, because the HTTP client is polled just before each frame
// and no reply would arrive without them. A test starts the server first, then builds AdRoad,
// waits for an ad to be ready, and only then triggers the moment that shows it. Lives, moves and
// level state are read from the game's singletons once the overlay has gone.
constexpr const char* kKey = "AdRoadTestKey0123456789abcdefg";

class AdRoad {
public:
    // Over HTTPS, trusting the services' own authority as the game does.
    explicit AdRoad(const ServerProcess& server) {
        platform::CurlHttpClient::Options trust;
        trust.caBundleFile = server.authority().string();
        auto http = platform::CurlHttpClient::Create(trust);
        EXPECT_TRUE(http.ok());
        std::shared_ptr<platform::HttpClient> curl = std::move(http).value();
        world().ProvideService<platform::Preferences>(prefs);
        world().ProvideService<platform::HttpClient>(curl);
        world().ProvideService<platform::Audio>(std::make_shared<platform::FakeAudio>());
        world().ProvideService<platform::Ads>(
            std::make_shared<platform::VastAds>(curl, std::make_shared<OverlayAdPresenter>(world()), server.baseUrl()));
        // Replies are delivered from Poll, so network progress is tied to frames. The lambda holds
        // its own shared pointer, which keeps the client alive as long as the harness can call it.
        harness.beforeFrame = [curl] { curl->Poll(); };
        // The services are provided above before any object is built, so components find them from
        // their first moment. The counters are named children that the GameManager refers to by
        // name.
        Build(R"({"name":"GameManager","components":[{"type":"GameManager","coins":"Coins","lives":"Lives"}],
            "children":[{"name":"Coins","components":[{"type":"GUICounter","saveName":"coins","defaultField":"coins"}]},
                        {"name":"Lives","components":[{"type":"GUICounter","saveName":"life","defaultField":"CapOfLife"}]}]})");
        Build(R"({"name":"LevelManager","components":[{"type":"LevelManager","loadOnStart":false}]})");
        Build(R"({"name":"PopupManager","prefab":"Prefabs/PopupManager"})");
        Build(R"({"name":"AdsManager","components":[{"type":"AdManagerApplovin"}]})");
    }

    engine::World& world() { return harness.world(); }
    void Build(const std::string& json) {
        auto built = world().InstantiateJson(engine::Json::parse(json), "ad road", nullptr);
        EXPECT_TRUE(built) << built.error();
    }
    // Runs frames until the condition holds, or returns false after 30 seconds of real time. The
    // limit is not counted in frames because the server answers in real time, however fast frames
    // go by. The condition is tested first, so one that already holds costs no frame.
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            harness.Frame();
        }
        return true;
    }
    bool VideoReady() {
        auto* ads = world().Service<platform::Ads>();
        return ads->IsReady(platform::FullScreenAdFormat::Rewarded,
                            AdManagerApplovin::instance()->settings.rewardedUnit);
    }
    AdOverlay* Overlay() { return world().FindObjectOfType<AdOverlay>(); }
    // Presses the popup's video button, watches the video to its end and closes it.
    bool WatchVideoOf(engine::GameObject& popup) {
        // A popup without this child fails the watch at once instead of waiting out the time
        // limit.
        engine::Transform* video = popup.transform().Find("Panel/Video");
        if (!video || !RunUntil([this] { return VideoReady(); })) return false;
        harness.RunFor(1.2f); // the popup's show animation, during which it takes no clicks
        video->gameObject().GetComponent<engine::Button>()->Click();
        if (!RunUntil([this] { return Overlay() != nullptr; })) return false;
        // Just over 15 seconds of game time, turned into a whole number of frames, so the video
        // has ended before the overlay is closed.
        harness.Frames(static_cast<int>(15.2f / engine::Harness::kFrameTime));
        Overlay()->Close();
        // Waiting for the next video as well lets a second watch start from a loaded ad. With the
        // two earlier waits that makes four, so a stuck watch can take about two minutes before it
        // reports false.
        return RunUntil([this] { return Overlay() == nullptr; }) && RunUntil([this] { return VideoReady(); });
    }

    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
};

} // namespace

TEST(AdRoadTest, TheOffersVideoContinuesTheLevelAndTheShopsVideoRefillsTheLives) {
    // The minimum watch is set to zero because the harness can run 15 seconds of frames in far
    // less real time, and a completion timed on the server's clock would come too soon. The server
    // is declared before the road, so it outlives the client that talks to it.
    ServerProcess server(kKey, 0, {"--ad-min-watch", "0"}, ServerProcess::Transport::Https);
    ASSERT_TRUE(server.running());
    AdRoad road(server);
    LevelManager& level = *LevelManager::Instance();
    level.SetMoves(0);
    level.SetGameState(GameState::Prefailed);
    ASSERT_TRUE(road.RunUntil([] { return Popups::OutOfMoves::popup.get() != nullptr; }));
    GameManager::Instance()->coins->SetValue(0); // no coins: only the video can help
    // Read before the video, while the popup is certain to exist. The level stands at 0 moves, so
    // afterwards the moves left must equal exactly this number.
    const int extraMoves = Popups::OutOfMoves::popup->gameSettings.movesContinue;
    ASSERT_TRUE(road.WatchVideoOf(Popups::OutOfMoves::popup->gameObject()));
    EXPECT_EQ(level.gameState(), GameState::Playing);
    EXPECT_EQ(level.MovesLeft(), extraMoves);

    GameManager::Instance()->lives->SetValue(0);
    Popups::PopupManager::Instance()->Show("life_shop");
    ASSERT_TRUE(road.RunUntil([] { return Popups::LifeShop::popup.get() != nullptr; }));
    ASSERT_TRUE(road.WatchVideoOf(Popups::LifeShop::popup->gameObject()));
    EXPECT_TRUE(GameManager::Instance()->IsLifeFull());
}

TEST(AdRoadTest, TheWinsInterstitialComesUpAndClosesAfterFiveSeconds) {
    ServerProcess server(kKey, 0, {}, ServerProcess::Transport::Https);
    ASSERT_TRUE(server.running());
    AdRoad road(server);
    auto* ads = road.world().Service<platform::Ads>();
    ASSERT_TRUE(road.RunUntil([&] {
        return ads->IsReady(platform::FullScreenAdFormat::Interstitial,
                            AdManagerApplovin::instance()->settings.interstitialUnit);
    }));
    GameManager::Instance()->InterstitialShowAds(); // what the win popup asks for, a second after it shows
    ASSERT_TRUE(road.RunUntil([&] { return road.Overlay() != nullptr; }));
    // Slightly more than the five seconds, so rounding down to whole frames cannot land just short
    // of the moment the overlay becomes closable.
    road.harness.Frames(static_cast<int>(5.2f / engine::Harness::kFrameTime));
    EXPECT_TRUE(road.Overlay()->closable());
    road.Overlay()->Close();
    EXPECT_TRUE(road.RunUntil([&] { return road.Overlay() == nullptr; }));
}
