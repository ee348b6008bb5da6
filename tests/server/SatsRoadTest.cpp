// A new player's road through the sat side of the game, over real sockets:
// the game's client and panels against the local game-backend service, the
// payment provider's page (walked as a browser would) and the loopback
// redirect back into the game.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ServerProcess.h"
#include "backend/ZBDLoginController.h"
#include "engine/Harness.h"
#include "engine/Text.h"
#include "gamebackend/PlayfabGameController.h"
#include "level/LevelManager.h"
#include "platform/SystemServices.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"
#include "platform/http/HttpGameBackend.h"
#include "platform/loopback/LoopbackRedirectListener.h"
#include "platform/openssl/OpenSslRandom.h"
#include "rewards/FortuneWheelGameController.h"

namespace {

// Stands in for the device: it records the addresses the game wants opened and reports success,
// but opens nothing. The test takes the address from opened and walks it with LinkInBrowser.
class BrowserStandIn final : public platform::SystemServices {
public:
    std::vector<std::string> opened;
    void Share(const std::string&, const std::string&, const std::string&) override {}
    void SetClipboardText(const std::string&) override {}
    std::string ClipboardText() const override { return {}; }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::string LaunchDeepLink() const override { return {}; }
    void SetDeepLinkHandler(std::function<void(const std::string&)>) override {}
    std::string DeviceUniqueIdentifier() const override { return "road-device"; }
};

class SatsRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << "brindlewick-server did not start";
        auto client = platform::CurlHttpClient::Create();
        ASSERT_TRUE(client);
        std::shared_ptr<platform::HttpClient> http = std::move(client).value();
        auto& world = harness.world();
        world.ProvideService<platform::HttpClient>(http);
        // The game backend shares the client given to the world, so the single Poll in beforeFrame
        // moves the traffic of both.
        world.ProvideService<platform::GameBackend>(
            std::make_shared<platform::HttpGameBackend>(http, server.baseUrl() + "gamebackend/", "B71CK"));
        world.ProvideService<platform::RedirectListener>(std::make_shared<platform::LoopbackRedirectListener>());
        world.ProvideService<platform::SystemServices>(browser);
        world.ProvideService<platform::Preferences>(std::make_shared<platform::FakePreferences>());
        world.ProvideService<platform::ProtectedStorage>(std::make_shared<platform::FakeProtectedStorage>());
        world.ProvideService<platform::SecureRandom>(std::make_shared<platform::OpenSslRandom>());
        harness.beforeFrame = [http] { http->Poll(); };
        auto made = world.Instantiate("Prefabs/PlayFab_New");
        ASSERT_TRUE(made) << made.error();
        root = made.value();
        auto bar = world.Instantiate("Prefabs/SatsBar");
        ASSERT_TRUE(bar) << bar.error();
        // Set once the prefabs exist, and before any test body can start a login.
        ZBDLoginController::instance()->baseUrl = server.baseUrl() + "zbd/";
    }
    bool RunUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            harness.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Looks below the PlayFab_New root. A path that is not found comes back as readable text, so a
    // comparison fails with the path in its message instead of crashing.
    std::string Text(const std::string& path) {
        engine::Transform* found = root->transform().Find(path);
        return found ? found->gameObject().GetComponent<engine::Text>()->text : "(missing " + path + ")";
    }
    // The bar is a prefab of its own outside root, so it is looked up in the world and not through
    // Text.
    std::string Header() { return harness.world().Find("SatsBar/Sats/Count")->GetComponent<engine::Text>()->text; }

    // The player's browser: the provider's page, the chosen gamertag, the redirect home.
    void LinkInBrowser(const std::string& address, const std::string& gamertag) {
        // Everything after the question mark is kept, because the form sent below has to repeat
        // the values the page was opened with, plus the gamertag.
        const std::string query = address.substr(address.find('?') + 1);
        httplib::Params params;
        httplib::detail::parse_query_text(query, params);
        httplib::Client provider("127.0.0.1", server.port());
        // The part from /zbd/ on is requested from the local server, whatever host the address
        // names.
        auto page = provider.Get(address.substr(address.find("/zbd/")).c_str());
        ASSERT_TRUE(page);
        ASSERT_EQ(page->status, 200) << page->body;
        params.emplace("gamertag", gamertag);
        auto allowed = provider.Post("/zbd/v0/oauth2/authorize", params);
        ASSERT_TRUE(allowed);
        // The client does not follow redirects by default, so the 302 and its Location can be read
        // here and followed by hand.
        ASSERT_EQ(allowed->status, 302) << allowed->body;
        const std::string home = allowed->get_header_value("Location");
        const auto hostEnd = home.find('/', std::string("http://").size());
        httplib::Client game(home.substr(0, hostEnd));
        // This call blocks and no frame is stepped meanwhile, so the game's redirect listener has
        // to answer without the frame loop.
        auto back = game.Get(home.substr(hostEnd).c_str());
        ASSERT_TRUE(back);
        EXPECT_NE(back->body.find("go back to Brindlewick"), std::string::npos);
    }

    // Declared before harness, so the game is torn down first and the server outlives it.
    ServerProcess server{"LocalTestKey0123456789abcdefgh"};
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<BrowserStandIn> browser = std::make_shared<BrowserStandIn>();
    // Not owned: it points into the harness's world and is valid only while that lives.
    engine::GameObject* root = nullptr;
};

TEST_F(SatsRoadTest, ANewPlayerEarnsLinksWithdrawsSpinsAndSeesTheLeaderboard) {
    auto* controller = PlayfabGameController::Instance();
    // No login call is made here. The instantiated prefab logs in by itself while frames are
    // stepped.
    ASSERT_TRUE(RunUntil([&] { return controller->loggedIn(); }));
    EXPECT_EQ(Header(), "0 sats");

    // A level starts (the service opens its play), and its win is reported.
    Zephrane::Scripts::LevelHandle::LevelManager::OnLevelLoaded.In(harness.world()).Invoke();
    // The win may be reported only after the service has answered with the id of the opened play.
    ASSERT_TRUE(RunUntil([&] { return !controller->levelId().empty(); }));
    harness.world().SendMessage("PlayFab_New", "GiveSomething");
    ASSERT_TRUE(RunUntil([&] { return controller->Totalsats == 1; }));
    // The total can change before the bar has redrawn, so one more frame lets the header catch up.
    harness.Frame();
    EXPECT_EQ(Header(), "1 sats");

    controller->OpenWithdrawPanel();
    // With no wallet linked, this first call opens the provider's page and pays nothing. The same
    // call further down, after the link, makes the payment.
    controller->WithdrawAll();
    ASSERT_EQ(browser->opened.size(), 1u) << "not linked yet: the provider's page opens";
    LinkInBrowser(browser->opened[0], "satoshi_sam");
    auto* zbd = ZBDLoginController::instance();
    // The redirect has been answered by now, but the game finishes its login in later frames.
    ASSERT_TRUE(RunUntil([&] { return zbd->LoggedIn; }));
    EXPECT_EQ(Text("WithdrawPanel/Window/GamerTag"), "satoshi_sam");

    controller->WithdrawAll();
    ASSERT_TRUE(RunUntil([&] { return Text("NoticeMsg/Window/Message") == "1 sats sent to satoshi_sam!"; }));
    // Balance and bar are awaited together, because they need not change in the same frame as the
    // notice.
    ASSERT_TRUE(
        RunUntil([&] { return controller->Totalsats == 0 && Text("WithdrawPanel/Window/BarText") == "1/200"; }));
    httplib::Client provider("127.0.0.1", server.port());
    // Asks the provider's own wallet page, so the payment is confirmed by the receiving side and
    // not just by the game's notice.
    EXPECT_NE(provider.Get("/zbd/wallet/satoshi_sam")->body.find("1 payments"), std::string::npos);

    controller->OpenLuckyWheelPanel();
    auto* wheel = FortuneWheel::GameController::ins();
    wheel->TurnWheel();
    ASSERT_TRUE(RunUntil([&] {
        // isStarted is also false before a spin begins, so the elapsed rotation time and the open
        // popup are needed to tell a finished spin from one not yet started.
        return !wheel->isStarted && wheel->currentLerpRotationTime > 0 &&
               root->transform().Find("LuckyWheelPanel/Window/Popup")->gameObject().activeSelf();
    }));
    const auto& prize = wheel->PiecesOfWheel[static_cast<std::size_t>(wheel->rewardIndex)];
    wheel->ClaimReward();
    // The prize is drawn, so the check depends on its kind. The balance was 0 after the
    // withdrawal, so a money prize must bring it to exactly the prize amount.
    if (prize.rewardCategory == FortuneWheel::RewardEnum::Money) {
        EXPECT_TRUE(RunUntil([&] { return controller->Totalsats == prize.rewardAmount; })) << "the drawn prize is paid";
    }

    controller->CheckHighScore(500);
    // Two separate outcomes follow the one high score: the logged update, and the refusal of the
    // client's own write.
    ASSERT_TRUE(RunUntil([&] { return harness.log().Contains("Updated"); }));
    ASSERT_TRUE(RunUntil([&] {
        return harness.log().Contains(
            "Failed to post score to leaderboard: NotAuthorized: "
            "This title does not allow the client to write PlayerScore.");
    })) << "the statistic is the cloud function's alone";
    controller->OpenLeaderboardPanel();
    // The 500 on the board shows that the score arrived although the direct write was refused. The
    // rank is 1 because this test has just one player on a fresh server.
    ASSERT_TRUE(RunUntil([&] { return Text("LeaderboardPanel/Window/You/Score") == "500"; }));
    EXPECT_EQ(Text("LeaderboardPanel/Window/You/Rank"), "1.");
}

} // namespace
