// The lucky wheel on the sat panel: the pick, the spin to the sector the
// service drew, the popup, the payments and the ad's claim.
#include <gtest/gtest.h>

#include "SatsTestWorld.h"
#include "ads/HomeScreen.h"
#include "backend/ScoreOutbox.h"
#include "engine/Button.h"
#include "gamebackend/PlayfabGameController.h"
#include "platform/fake/FakeAds.h"
#include "platform/fake/FakeHttpClient.h"
#include "rewards/FortuneWheelGameController.h"
#include "rewards/FortuneWheelStopper.h"

namespace {

using json = nlohmann::json;
using FortuneWheel::GameController;
using FortuneWheel::RewardEnum;

// Opens the wheel panel over a scripted game backend, a fake ad service and a fake HTTP client,
// then plays spins through to their payment. A test first chooses the service's answer with Drawn
// or by writing spinAnswer, then turns the wheel, lets the spin and popup settle, and claims
// directly or through a rewarded video. What was paid is read from the addPoint calls, the coins
// preference and the score outbox. The pick and the angle arithmetic are also tested on their own,
// without a spin.
class LuckyWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services are provided before Create builds the sat side, so the fakes are in place
        // when its components start.
        sats.harness.world().ProvideService<platform::Ads>(ads);
        sats.harness.world().ProvideService<platform::HttpClient>(http);
        sats.backend->displayName = "Ann";
        // The handler reads spinAnswer when the call arrives, so a test can change the draw after
        // SetUp and between two spins.
        sats.backend->cloud = [this](const platform::FakeGameBackend::CloudCall& call) -> std::optional<json> {
            if (call.functionName == "spinWheel") return spinAnswer;
            if (call.functionName == "addPoint") return json({{"type", "addPoint"}, {"success", true}, {"data", "ok"}});
            // Any other cloud function is answered with a JSON null.
            return json();
        };
        // The home side's ad manager, which shows the shared rewarded video.
        auto home = sats.harness.world().InstantiateJson(
            engine::Json::parse(R"({"name":"HomeScreenAds","components":[{"type":"HomeScreen"}]})"), "wheel test",
            nullptr);
        ASSERT_TRUE(home) << home.error();
        sats.Create();
        PlayfabGameController::Instance()->OpenLuckyWheelPanel();
        sats.Frames(2);
    }
    GameController& Wheel() { return *GameController::ins(); }
    // The service sends the sector as text and names the spin: Drawn(7) answers data "7" and
    // spinId "spin-7". The payment tests look for that id in the addPoint call.
    void Drawn(int index) {
        spinAnswer = {{"type", "spinWheel"},
                      {"success", true},
                      {"data", std::to_string(index)},
                      {"spinId", "spin-" + std::to_string(index)}};
    }
    // Spins and waits the five seconds and the popup's moment.
    void SpinAndSettle() {
        // An answer has to be set first, because spinAnswer starts as null and names no sector.
        Wheel().TurnWheel();
        sats.harness.RunFor(5.4f);
    }
    bool TurnButtonOn() {
        return sats.root->transform()
            .Find("LuckyWheelPanel/Window/Spin")
            ->gameObject()
            .GetComponent<engine::Button>()
            ->interactable;
    }

    SatsTestWorld sats;
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    std::shared_ptr<platform::FakeAds> ads = std::make_shared<platform::FakeAds>();
    // Taken from the home screen's settings, so the tests follow the unit the game really shows;
    // it needs the HomeScreen made in SetUp.
    std::string SharedUnit() { return HomeScreen::instance()->settings.rewardedUnit; }
    json spinAnswer;
};

TEST_F(LuckyWheelTest, TheWheelHasEightPiecesFromTheSharedRecord) {
    EXPECT_EQ(Wheel().PiecesOfWheel.size(), 8u);
    auto* wheel = sats.root->transform().Find("LuckyWheelPanel/Window/WheelArea/Wheel");
    ASSERT_EQ(wheel->children().size(), 8u);
    EXPECT_EQ(wheel->children()[2]->gameObject().name, "Piece 3");
    // Eight pieces stand 45 degrees apart, so the piece at index 2 is turned by 90.
    EXPECT_FLOAT_EQ(wheel->children()[2]->localRotation, 90.0f);
    EXPECT_EQ(Wheel().PiecesOfWheel[0].rewardIcon, "sat") << "the category icon replaces the piece's";
}

TEST_F(LuckyWheelTest, TheWeightedPickTakesTheFirstPieceReachingTheDraw) {
    auto& wheel = Wheel();
    // The chances act as rising thresholds, not as separate weights: the first piece whose value
    // reaches the draw wins. The fourth already reaches 100, which leaves nothing for the last
    // four.
    const int thresholds[] = {10, 30, 60, 100, 100, 100, 100, 100};
    for (int i = 0; i < 8; ++i) wheel.PiecesOfWheel[static_cast<std::size_t>(i)].rewardChance = thresholds[i];
    int counts[8] = {};
    for (int i = 0; i < 4000; ++i) ++counts[wheel.GetRewardIndex()];
    EXPECT_EQ(counts[4] + counts[5] + counts[6] + counts[7], 0) << "later pieces are never reached";
    // The expected shares fit a whole-number draw from 0 to 99: 0 to 10 are 11 values for the
    // first piece, and 61 to 99 are 39 for the fourth. The tolerances leave room for chance over
    // 4000 draws.
    EXPECT_NEAR(counts[0] / 4000.0, 0.11, 0.03);
    EXPECT_NEAR(counts[3] / 4000.0, 0.39, 0.04);
    for (auto& piece : wheel.PiecesOfWheel) piece.rewardChance = -1;
    EXPECT_EQ(wheel.GetRewardIndex(), wheel.selectedRewardIndex)
        << "with every threshold below r the previous pick repeats";
}

TEST_F(LuckyWheelTest, AnglesSettleOnTheirSectors) {
    // Five full turns and the 90 degrees of sector 0 make 1800 + 90 = 1890, negative for the
    // direction of the spin. For sector 6 it is 7 x 360 + 360 = 2880.
    EXPECT_FLOAT_EQ(Wheel().FinalAngleFor(0, 5), -1890.0f);
    EXPECT_FLOAT_EQ(Wheel().FinalAngleFor(6, 7), -2880.0f);
    // -2880 is a whole number of turns and leaves 0, so sector 6 must be found at 0 as well as at
    // -360. An angle on no sector, such as -100, gives -1.
    EXPECT_EQ(GameController::IndexOfAngle(static_cast<int>(std::fmod(-2880.0f, 360.0f))), 6);
    const struct {
        int angle, index;
    } table[] = {{-90, 0},  {-135, 1}, {-180, 2}, {-225, 3}, {-270, 4},
                 {-315, 5}, {-360, 6}, {0, 6},    {-45, 7},  {-100, -1}};
    for (const auto& row : table) EXPECT_EQ(GameController::IndexOfAngle(row.angle), row.index) << row.angle;
    // The second argument selects the curve: with 1 the halfway point stays at half, with 0 three
    // quarters of the way is already done.
    EXPECT_FLOAT_EQ(GameController::Ease(0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(GameController::Ease(0.5f, 0), 0.75f);
    // Taking off 720 adds two whole turns, which must not change the sector found under the
    // pointer.
    for (int sector = 0; sector < 8; ++sector)
        EXPECT_EQ(
            FortuneWheel::Stopper::SectorUnder(Wheel().sectorsAngles[static_cast<std::size_t>(sector)] - 720, -90),
            sector);
}

TEST_F(LuckyWheelTest, TheWheelStopsOnTheSectorTheServiceDrewAndPaysItsSatsAgainstTheSpin) {
    Drawn(0); // Money 5
    SpinAndSettle();
    EXPECT_EQ(Wheel().rewardIndex, 0);
    // The turn stays locked while a prize waits and opens again only with the claim.
    EXPECT_FALSE(TurnButtonOn());
    ASSERT_TRUE(sats.Active("LuckyWheelPanel/Window/Popup"));
    EXPECT_EQ(sats.TextAt("LuckyWheelPanel/Window/Popup/Amount"), "5");
    Wheel().ClaimReward();
    Wheel().ClaimReward(); // a second press pays nothing more
    sats.Frames(3);
    EXPECT_EQ(sats.CountCalls("addPoint"), 1);
    for (const auto& call : sats.backend->cloudCalls)
        if (call.functionName == "addPoint") {
            // The amount travels with the id of the spin that won it, so the payment can be
            // matched to that spin.
            EXPECT_EQ(call.parameter, json({{"amount", 5}, {"spinId", "spin-0"}}));
        }
    EXPECT_EQ(PlayfabGameController::Instance()->Totalsats, 5);
    EXPECT_TRUE(TurnButtonOn());
}

TEST_F(LuckyWheelTest, GoldPaysCoinsReportedAsWheelGoldAndLifePaysNothing) {
    sats.prefs->SetInt("coins", 10);
    Drawn(1); // Gold 100
    SpinAndSettle();
    Wheel().ClaimReward();
    // 10 coins from before and 100 from the piece.
    EXPECT_EQ(sats.prefs->GetInt("coins"), 110);
    ASSERT_NE(ScoreOutbox::Instance(), nullptr);
    ASSERT_EQ(ScoreOutbox::Instance()->Reports().size(), 1u);
    EXPECT_NE(ScoreOutbox::Instance()->Reports()[0].body.find("WHEEL_GOLD"), std::string::npos);
    Drawn(3); // Life 1
    SpinAndSettle();
    Wheel().ClaimReward();
    // Still 110 after the second prize, and no addPoint in the whole test: neither gold nor a life
    // is paid in sats.
    EXPECT_EQ(sats.prefs->GetInt("coins"), 110);
    EXPECT_EQ(sats.CountCalls("addPoint"), 0);
}

TEST_F(LuckyWheelTest, APieceWorthNothingReopensTheTurnWithoutAPopup) {
    // Set before the spin, so the wheel still turns to sector 4 and finds nothing to pay there.
    Wheel().PiecesOfWheel[4].rewardAmount = 0;
    Drawn(4);
    SpinAndSettle();
    EXPECT_FALSE(sats.Active("LuckyWheelPanel/Window/Popup"));
    EXPECT_TRUE(TurnButtonOn());
}

TEST_F(LuckyWheelTest, ARefusedSpinSaysWhyAndTheWheelStaysStill) {
    // In a refusal, data holds the text for the player instead of a sector number.
    spinAnswer = {{"type", "spinWheel"}, {"success", false}, {"data", "No free spins left today. Come back tomorrow!"}};
    Wheel().TurnWheel();
    // A few frames are enough here, since a refused spin has no five seconds of turning to wait
    // for.
    sats.Frames(3);
    EXPECT_FALSE(Wheel().isStarted);
    EXPECT_TRUE(TurnButtonOn());
    EXPECT_EQ(sats.TextAt("LuckyWheelPanel/Window/Notice"), "No free spins left today. Come back tomorrow!");
}

// The claim after an ad goes through the home side's shared rewarded video
// and pays once, on that video's reward, never on a video closed early.
TEST_F(LuckyWheelTest, TheAdClaimShowsTheSharedVideoAndPaysOnItsReward) {
    Drawn(7); // Money 10
    SpinAndSettle();
    Wheel().CallRewardedAd();
    Wheel().CallRewardedAd(); // a second press while the video runs asks for nothing more
    sats.Frames(2);
    ASSERT_EQ(ads->shows(SharedUnit()), 1);
    EXPECT_EQ(sats.CountCalls("addPoint"), 0) << "showing the ad pays nothing yet";
    // True ends the video with its reward, and only that reward sets off the payment.
    ads->FinishShowing(true);
    sats.Frames(3);
    EXPECT_EQ(sats.CountCalls("addPoint"), 1);
    for (const auto& call : sats.backend->cloudCalls) {
        if (call.functionName == "addPoint") {
            EXPECT_EQ(call.parameter["spinId"], "spin-7");
        }
    }
    EXPECT_TRUE(sats.harness.log().Contains("Rewards multiplier setted as 1"));
    EXPECT_FALSE(sats.Active("LuckyWheelPanel/Window/Popup"));
}

TEST_F(LuckyWheelTest, AVideoClosedEarlyPaysNothingAndThePopupWaits) {
    Drawn(7);
    SpinAndSettle();
    Wheel().CallRewardedAd();
    sats.Frames(2);
    ads->FinishShowing(false);
    sats.Frames(3);
    EXPECT_EQ(sats.CountCalls("addPoint"), 0);
    EXPECT_TRUE(sats.Active("LuckyWheelPanel/Window/Popup"));
    // Another video reward (another screen's, say) does not pay the wheel's prize either.
    platform::AdInfo other;
    // The unit is the very one the wheel uses, so a matching unit alone must not pay: the claim
    // ended when its own video closed early.
    other.adUnitId = SharedUnit();
    Wheel().OnRewardedAdRewarded(other);
    EXPECT_EQ(sats.CountCalls("addPoint"), 0);
}

TEST_F(LuckyWheelTest, NoVideoToShowLeavesThePopupOpen) {
    http->SetInternetReachable(false);
    Drawn(7);
    SpinAndSettle();
    Wheel().CallRewardedAd();
    sats.Frames(2);
    EXPECT_EQ(ads->shows(SharedUnit()), 0);
    EXPECT_TRUE(sats.Active("LuckyWheelPanel/Window/Popup"));
    // With the connection back, the same popup can be claimed by ad; one show in total means the
    // earlier press was dropped, not queued.
    http->SetInternetReachable(true);
    Wheel().CallRewardedAd(); // the refused try left nothing waiting
    sats.Frames(2);
    EXPECT_EQ(ads->shows(SharedUnit()), 1);
}

TEST_F(LuckyWheelTest, ClosingHidesThePanelSoItOpensAgain) {
    Wheel().ClosePanel();
    EXPECT_FALSE(sats.Active("LuckyWheelPanel"));
    PlayfabGameController::Instance()->OpenLuckyWheelPanel();
    EXPECT_TRUE(sats.Active("LuckyWheelPanel"));
    // The same controller is still there, so closing hides the panel and does not destroy it.
    EXPECT_EQ(GameController::ins(), &Wheel());
}

} // namespace
