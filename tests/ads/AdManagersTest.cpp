// The two ad managers against the scripted ad service: back-off, the frozen
// game, the remove-ads switches, the log lines, and where a reward goes.
#include <gtest/gtest.h>

#include "AdTestScreen.h"
#include "ads/AdRetry.h"
#include "engine/Log.h"
#include "screens/LifeShop.h"
#include "screens/OutOfMoves.h"

using adtest::AdTestScreen;
using adtest::Managers;
using platform::AdErrorCode;
using platform::AdViewFormat;
using platform::FullScreenAdFormat;
using Zephrane::Scripts::LevelHandle::GameState;

namespace {

// Loads the ad settings once, in a short-lived world of its own, and keeps them for later calls.
// Tests need the unit names before their screen exists, because the failure script has to be ready
// before the managers wake.
const AdSettings& Units() {
    static AdSettings settings = [] {
        engine::Harness harness(engine::WorldOptions{BW_CONTENT_DIR});
        return AdSettings::Load(harness.world());
    }();
    return settings;
}

// Round brackets matter here: they ask for count copies of NoFill, where braces would be read as a
// list of elements.
std::vector<AdErrorCode> Failures(int count) { return std::vector<AdErrorCode>(count, AdErrorCode::NoFill); }

// Real seconds from now until the unit is loaded again (a large number if never).
float SecondsUntilNextLoad(AdTestScreen& screen, const std::string& unit) {
    // Watches the load counter frame by frame instead of asking the manager for its delay, so the
    // real behaviour is timed. Unscaled time keeps running when the game is frozen, and the 200 s
    // limit lies well above the longest wait of 64 s.
    const int before = screen.ads->loads(unit);
    const float start = screen.world().time().unscaledTime;
    while (screen.ads->loads(unit) == before && screen.world().time().unscaledTime - start < 200)
        screen.harness().Frame();
    return screen.world().time().unscaledTime - start;
}

// Each failure is reported a frame after its load; the wait starts then.
void ExpectRetriesAfter(AdTestScreen& screen, const std::string& unit, std::vector<float> delays) {
    // The delays are consecutive: each measurement starts at the load that ended the one before.
    // The tolerance of 0.05 s takes up the frame in which that load's failure is reported.
    for (float delay : delays)
        EXPECT_NEAR(SecondsUntilNextLoad(screen, unit), delay, 0.05f) << "retry after " << delay << " s";
}

} // namespace

TEST(AdRetry, DoublesFromTwoSecondsUpToSixtyFour) {
    // The wait is 2 to the power of the attempt, held at 64: attempt 5 gives 32 and 6 gives 64,
    // while 7 would give 128 and is cut back. Attempt 50 checks that a very long run of failures
    // still ends at the cap.
    const std::vector<std::pair<int, float>> cases{{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                                   {5, 32}, {6, 64}, {7, 64}, {50, 64}};
    for (auto [attempt, delay] : cases) EXPECT_FLOAT_EQ(AdRetry::DelayFor(attempt), delay) << attempt;
}

TEST(AdManagerApplovinTest, FailedLoadsBackOffAndTheCounterIsNeverReset) {
    const std::string unit = Units().interstitialUnit;
    // The first load already happens while the screen is being built, so the seven failures are
    // queued through the script. They produce seven waits, the last two both at the cap.
    AdTestScreen screen({true, false, [&](platform::FakeAds& ads) { ads.FailNextLoads(unit, Failures(7)); }});
    ExpectRetriesAfter(screen, unit, {2, 4, 8, 16, 32, 64, 64});
    // Gives the eighth load time to be answered; the helper returns as soon as the load is
    // requested.
    screen.harness().Frames(2);
    ASSERT_TRUE(screen.ads->IsReady(FullScreenAdFormat::Interstitial, unit)) << "the eighth load succeeds";
    // A later failure, after a success, still waits the longest.
    screen.ads->FailNextLoads(unit, Failures(1));
    screen.levelAds().ShowInterstitial();
    screen.harness().Frames(2);
    screen.ads->FinishShowing(false);
    SecondsUntilNextLoad(screen, unit); // dismissed: loaded again at once, and that load fails
    // One more frame lets that failure be reported, so the next measurement begins with the
    // back-off wait.
    screen.harness().Frame();
    // The success in between did not clear the counter: this is the eighth failure, so the wait is
    // 64 s. A counter that was reset would give 2 s.
    ExpectRetriesAfter(screen, unit, {64});
}

TEST(HomeScreenTest, AFailureAfterASuccessStartsAgainAtTwoSeconds) {
    const std::string unit = Units().rewardedUnit;
    // Only the home manager is built, so the three failures and the retry times belong to it
    // alone.
    AdTestScreen screen({false, true, [&](platform::FakeAds& ads) { ads.FailNextLoads(unit, Failures(3)); }});
    ExpectRetriesAfter(screen, unit, {2, 4, 8});
    screen.harness().Frames(2);
    ASSERT_TRUE(screen.ads->IsReady(FullScreenAdFormat::Rewarded, unit));
    // Here a successful load clears the counter, unlike in the level manager. The next failure is
    // therefore attempt 1 and waits 2 s; without the reset it would be attempt 4 and wait 16 s.
    EXPECT_EQ(screen.homeAds().rewardedRetryAttempt, 0);
    screen.ads->FailNextLoads(unit, Failures(1));
    screen.homeAds().ShowRewardedAd();
    screen.harness().Frames(2);
    screen.ads->FinishShowing(false);
    SecondsUntilNextLoad(screen, unit); // dismissed: loaded again at once, and that load fails
    screen.harness().Frame();
    ExpectRetriesAfter(screen, unit, {2});
}

TEST(AdManagerApplovinTest, InitialisesWithTheSdkKeyAndLoadsEveryKindInOrder) {
    // The capture must exist before the screen, because the screen's constructor runs the frames
    // in which the first loads are answered and logged.
    engine::LogCapture log;
    AdTestScreen screen(Managers::LevelOnly());
    EXPECT_EQ(screen.ads->sdkKey(), Units().sdkKey);
    EXPECT_EQ(screen.ads->loads(Units().interstitialUnit), 1);
    EXPECT_EQ(screen.ads->loads(Units().rewardedUnit), 1);
    EXPECT_TRUE(log.Contains("Interstitial loaded"));
    EXPECT_TRUE(log.Contains("Rewarded ad loaded"));
    EXPECT_TRUE(log.Contains("Banner ad loaded"));
    // The level side's banner sits on opaque black, while the home side's is expected to have
    // alpha 0.
    const platform::AdColor black = screen.ads->viewBackground(AdViewFormat::Banner);
    EXPECT_EQ(black.a, 255);
    EXPECT_EQ(black.r + black.g + black.b, 0);
}

TEST(HomeScreenTest, ASecondHomeScreenIsDiscardedAndRegistersNothing) {
    AdTestScreen screen(Managers::HomeOnly());
    // Taken once the first home screen has finished its own loads. A second one that got as far as
    // registering would load again and raise this number.
    const int loads = screen.ads->loads(Units().interstitialUnit);
    screen.Build(R"({"name":"Second","components":[{"type":"HomeScreen"}]})");
    screen.harness().Frames(3);
    EXPECT_EQ(screen.ads->loads(Units().interstitialUnit), loads);
    // The whole object has to go, not just its component.
    EXPECT_EQ(screen.world().Find("Second"), nullptr);
    EXPECT_EQ(screen.ads->viewBackground(AdViewFormat::Banner).a, 0) << "the home banner is see-through";
}

// --- where a reward goes

namespace {

using Zephrane::Scripts::Popups::LifeShop;
using Zephrane::Scripts::Popups::OutOfMoves;

// The video of an offer's button, watched to the end (or closed early).
void WatchOffersVideo(AdTestScreen& screen, const std::string& placement, bool toTheEnd) {
    // The placement is written before the video is requested, as the offer's button does it.
    // Passing false to FinishShowing closes the video without a reward, and the frames around it
    // let the ad events reach the managers.
    screen.game().str_rewardedType = placement;
    screen.levelAds().ShowRewardedAd();
    screen.harness().Frames(2);
    screen.ads->FinishShowing(toTheEnd);
    screen.harness().Frames(2);
}

void OpenOutOfMoves(AdTestScreen& screen) {
    // Running out of moves and entering Prefailed brings up the popup, which needs the settling
    // time to open. A failed ASSERT leaves just this helper, so the calling test would carry on.
    screen.level().SetMoves(0);
    screen.level().SetGameState(GameState::Prefailed);
    screen.Settle();
    ASSERT_NE(OutOfMoves::popup.get(), nullptr);
}

} // namespace

TEST(RewardRouting, AWatchedVideoContinuesTheLevelOrRefillsLives) {
    struct Case {
        const char* placement;
        bool toTheEnd;
        bool continues;
        bool refills;
    };
    // "wheel" is watched to the end but matches neither offer, so it must change nothing. The two
    // early closes show that a known placement alone is not enough.
    for (const Case& c : {Case{"out_of_move", true, true, false}, Case{"life", true, false, true},
                          Case{"out_of_move", false, false, false}, Case{"life", false, false, false},
                          Case{"wheel", true, false, false}}) {
        SCOPED_TRACE(std::string(c.placement) + (c.toTheEnd ? " watched" : " closed early"));
        engine::LogCapture log;
        AdTestScreen screen;
        OpenOutOfMoves(screen);
        // Lives start at 0 so that a refill can be seen. Both offers are open in each case, so a
        // reward that goes to the wrong one is noticed.
        screen.game().lives->SetValue(0);
        screen.popups().Show("life_shop");
        screen.Settle();
        WatchOffersVideo(screen, c.placement, c.toTheEnd);
        EXPECT_EQ(screen.level().gameState() == GameState::Playing, c.continues);
        EXPECT_EQ(screen.game().IsLifeFull(), c.refills);
        // The screen has both managers, and each logs the reward of the shared unit, hence 2 for
        // one video.
        EXPECT_EQ(log.Count("Rewarded ad received reward"), c.toTheEnd ? 2u : 0u) << "both managers hear it";
        // Cleared after an early close as well, so an abandoned offer leaves nothing behind for
        // the next video.
        EXPECT_TRUE(screen.game().str_rewardedType.empty()) << "the placement is used up";
    }
}

TEST(RewardRouting, TheHomeSidesVideoPaysNoLevelOfferEvenWithAStalePlacement) {
    AdTestScreen screen;
    OpenOutOfMoves(screen);
    screen.game().str_rewardedType = "out_of_move"; // left over from an earlier offer
    bool paid = false;
    // The level manager hears this reward too, but the video was not requested through it. The
    // placement text alone must therefore not continue the level; the callback is what gets paid.
    screen.homeAds().ShowRewardedAd([&](bool rewarded) { paid = rewarded; });
    screen.harness().Frames(2);
    screen.ads->FinishShowing(true);
    screen.harness().Frames(2);
    EXPECT_TRUE(paid) << "the wheel's own caller is paid";
    EXPECT_EQ(screen.level().gameState(), GameState::Prefailed) << "the level offer is not";
}

TEST(RewardRouting, APlacementPaysOnceAndALaterVideoFindsItCleared) {
    AdTestScreen screen;
    screen.game().lives->SetValue(0);
    WatchOffersVideo(screen, "life", true); // no life shop open: nothing to refill, nothing breaks
    EXPECT_FALSE(screen.game().IsLifeFull());
    // The shop opens only after the first video, so there is now something to refill. If "life"
    // had survived, the next reward would fill the lives and the check below would fail.
    screen.popups().Show("life_shop");
    screen.Settle();
    screen.homeAds().ShowRewardedAd(); // the wheel's video
    screen.harness().Frames(2);
    screen.ads->FinishShowing(true);
    screen.harness().Frames(2);
    EXPECT_FALSE(screen.game().IsLifeFull()) << "the used placement cannot pay again";
    EXPECT_FALSE(screen.levelAds().awaitingReward());
}

TEST(RewardRouting, AnOfferWhoseVideoIsNotReadyGetsNothingAndDropsItsWaitingPopup) {
    const std::string rewarded = Units().rewardedUnit;
    // Both managers load this unit when they start, so two failures are needed to leave no video
    // ready.
    AdTestScreen screen({true, true, [&](platform::FakeAds& ads) { ads.FailNextLoads(rewarded, Failures(2)); }});
    screen.game().lives->SetValue(0);
    screen.popups().Show("life_shop");
    screen.Settle();
    // Kept to check at the end that the same shop is still open, not a new one.
    LifeShop* shop = LifeShop::popup.get();
    ASSERT_NE(shop, nullptr);
    // The video button's two calls, in the layout's order.
    screen.game().str_rewardedType = "life";
    // The request is turned down before StartRewarded creates the waiting popup. The popup
    // therefore exists for a moment and has to be gone once the screen has settled.
    screen.levelAds().ShowRewardedAd();
    shop->StartRewarded();
    ASSERT_NE(shop->instanceRewardPopup.get(), nullptr);
    screen.Settle();
    EXPECT_EQ(shop->instanceRewardPopup.get(), nullptr) << "the see-through reward popup went";
    EXPECT_FALSE(screen.game().IsLifeFull());
    EXPECT_EQ(LifeShop::popup.get(), shop) << "the shop stays open";
}

// --- the frozen game

TEST(HomeScreenFreeze, ARewardedVideoGivesBackTheTimeScaleAndVolumeThePlayerHad) {
    AdTestScreen screen;
    // Neither value is the usual 1, so a manager that simply set both back to 1 would fail.
    screen.world().time().timeScale = 0.5f;
    screen.audio->SetMasterVolume(0.3f);
    screen.homeAds().ShowRewardedAd();
    screen.harness().Frames(2);
    EXPECT_FLOAT_EQ(screen.world().time().timeScale, 0.f);
    EXPECT_FLOAT_EQ(screen.audio->MasterVolume(), 0.f);
    screen.ads->FinishShowing(true);
    screen.harness().Frames(2);
    EXPECT_FLOAT_EQ(screen.world().time().timeScale, 0.5f);
    EXPECT_FLOAT_EQ(screen.audio->MasterVolume(), 0.3f);
}

TEST(HomeScreenFreeze, AnAdThatNeverReportsItsEndCannotFreezeTheGame) {
    AdTestScreen screen;
    screen.homeAds().ShowInterstitial();
    screen.harness().Frames(2);
    ASSERT_FLOAT_EQ(screen.world().time().timeScale, 0.f);
    // From here on no end event will come, so only the timeout can bring the time scale back.
    screen.ads->LoseShowing();
    // Frames, not game time: game time stands still.
    screen.harness().Frames(static_cast<int>((HomeScreen::kFreezeTimeout - 1) / engine::Harness::kFrameTime));
    EXPECT_FLOAT_EQ(screen.world().time().timeScale, 0.f);
    // The first run stopped about one second before the timeout, and two more seconds end about
    // one second after it. The release is thus shown to come neither early nor much too late.
    screen.harness().Frames(static_cast<int>(2 / engine::Harness::kFrameTime));
    EXPECT_FLOAT_EQ(screen.world().time().timeScale, 1.f);
}

TEST(HomeScreenFreeze, ComingBackToTheGameUnfreezesIt) {
    AdTestScreen screen;
    screen.homeAds().ShowInterstitial();
    screen.harness().Frames(2);
    screen.ads->LoseShowing();
    // Going to the background alone must not unfreeze the game; the return does.
    screen.homeAds().OnApplicationPause(true);
    EXPECT_FLOAT_EQ(screen.world().time().timeScale, 0.f);
    screen.homeAds().OnApplicationPause(false);
    EXPECT_FLOAT_EQ(screen.world().time().timeScale, 1.f);
}

// --- the switches

TEST(AdSwitches, RemoveAdsPreferencesSkipTheirAds) {
    struct Case {
        const char* key;
        int value;
        bool levelInterstitial, homeInterstitial, homeRewarded, homeBanner;
    };
    // The keys differ in letter case and are separate switches. "removeAds" stops the level
    // interstitial, "RemoveAds" the home interstitial and rewarded video, "noads" just the home
    // interstitial. "Noads" stops nothing tested here at 1, and the home banner at 2.
    for (const Case& c : {Case{"removeAds", 1, false, true, true, true}, Case{"RemoveAds", 1, true, false, false, true},
                          Case{"noads", 1, true, false, true, true}, Case{"Noads", 1, true, true, true, true},
                          Case{"Noads", 2, true, true, true, false}}) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        AdTestScreen screen;
        // Set after the managers have started, so the switch must be read when an ad is requested.
        screen.prefs->SetInt(c.key, c.value);
        const AdSettings& units = screen.levelAds().settings;
        screen.levelAds().ShowApplovinInterstitialAd();
        EXPECT_EQ(screen.ads->shows(units.interstitialUnit), c.levelInterstitial ? 1 : 0);
        screen.ads->FinishShowing(false);
        screen.harness().Frames(3);
        screen.homeAds().ShowInterstitial();
        // Both managers share the interstitial unit, so the count adds up: "removeAds" gives 0 + 1
        // = 1, and "Noads" at 1 gives 1 + 1 = 2.
        EXPECT_EQ(screen.ads->shows(units.interstitialUnit),
                  (c.levelInterstitial ? 1 : 0) + (c.homeInterstitial ? 1 : 0));
        screen.ads->FinishShowing(false);
        screen.harness().Frames(3);
        bool answered = false;
        screen.homeAds().ShowRewardedAd([&](bool) { answered = true; });
        EXPECT_EQ(screen.ads->shows(units.rewardedUnit), c.homeRewarded ? 1 : 0);
        // No frame has run since the call, so a refusal has to answer inside it, while a video
        // that is showing has not answered yet.
        EXPECT_EQ(answered, !c.homeRewarded) << "a refused video answers its caller at once";
        screen.homeAds().ShowBanner();
        EXPECT_EQ(screen.ads->viewShown(AdViewFormat::Banner), c.homeBanner);
    }
}

TEST(AdSwitches, OfflineTheHomeSideShowsNoFullScreenAd) {
    AdTestScreen screen;
    // The connection is cut after the first loads were answered, so the check when an ad is shown
    // is what stops both.
    screen.http->SetInternetReachable(false);
    screen.homeAds().ShowInterstitial();
    screen.homeAds().ShowRewardedAd();
    EXPECT_EQ(screen.ads->shows(screen.homeAds().settings.interstitialUnit), 0);
    EXPECT_EQ(screen.ads->shows(screen.homeAds().settings.rewardedUnit), 0);
}

// --- the log lines of every event

TEST(AdLogLines, EachEventWritesItsLine) {
    engine::LogCapture log;
    const std::string interstitial = Units().interstitialUnit;
    AdTestScreen screen({true, false, [&](platform::FakeAds& ads) {
                             // Each format gets its own error code, so the two failure lines
                             // cannot be mistaken for each other.
                             ads.FailNextLoads(interstitial, {AdErrorCode::NoFill});
                             ads.FailNextLoads(Units().rewardedUnit, {AdErrorCode::NetworkError});
                         }});
    EXPECT_TRUE(log.Contains("Interstitial failed to load with error code: NO_FILL"));
    EXPECT_TRUE(log.Contains("Rewarded ad failed to load with error code: NETWORK_ERROR"));
    // The first retry comes after 2 s, so 2.2 s is enough for both units to load again.
    screen.harness().RunFor(2.2f);
    screen.levelAds().ShowInterstitial();
    screen.harness().Frames(2);
    screen.ads->FinishShowing(false);
    screen.harness().Frames(2);
    screen.ads->FailNextDisplay(Units().rewardedUnit);
    screen.levelAds().ShowRewardedAd();
    screen.harness().Frames(3);
    // Checks that each line was written, not the order.
    for (const char* line :
         {"Interstitial loaded", "Interstitial revenue paid", "Interstitial dismissed", "Rewarded ad loaded",
          "Rewarded ad failed to display with error code: FULLSCREEN_AD_NOT_READY", "Banner ad loaded"})
        EXPECT_TRUE(log.Contains(line)) << line;
}
