// The small components that put ads on screens, and the start screen's
// loading bar that hands over to the app-open ad.
#include <gtest/gtest.h>

#include "AdTestScreen.h"
#include "ads/ShowAdsByButton.h"
#include "engine/CanvasGroup.h"
#include "engine/Slider.h"
#include "rewards/ImageFillController.h"

using adtest::AdTestScreen;
using adtest::Managers;
using platform::AdViewFormat;

TEST(InterstitialAdsTest, AScreenShowsItsInterstitialOneSecondAfterItOpens) {
    AdTestScreen screen(Managers::LevelOnly());
    const std::string unit = screen.levelAds().settings.interstitialUnit;
    screen.Build(R"({"name":"Placement","components":[{"type":"InterstitialAds"},{"type":"BannerAds"}]})");
    // The checks at 0.9 s and 1.1 s enclose the one-second delay, so showing too early fails as
    // well as showing too late.
    screen.harness().RunFor(0.9f);
    EXPECT_EQ(screen.ads->shows(unit), 0);
    EXPECT_TRUE(screen.ads->viewShown(AdViewFormat::Banner)) << "the banner comes at once";
    screen.harness().RunFor(0.2f);
    EXPECT_EQ(screen.ads->shows(unit), 1);
}

// The banner belongs to the screen that asked for it: it goes with that screen.
TEST(BannerAdsTest, TheBannerLeavesWithItsScreen) {
    AdTestScreen screen(Managers::LevelOnly());
    auto& popup = screen.Build(R"({"name":"WinPopup","components":[{"type":"BannerAds"}]})");
    screen.harness().Frames(2);
    ASSERT_TRUE(screen.ads->viewShown(AdViewFormat::Banner));
    // Nothing else here asks for the banner to go, so its disappearance comes from the destroyed
    // popup.
    screen.harness().world().Destroy(popup);
    screen.harness().Frames(2);
    EXPECT_FALSE(screen.ads->viewShown(AdViewFormat::Banner));
}

TEST(ShowAdsByButtonTest, TheButtonWritesItsPlacementAndAsksForTheVideo) {
    AdTestScreen screen;
    // The onClick entry shows how a layout wires the button; the test itself calls ShowRewardedAd
    // directly with the same argument.
    auto& button = screen.Build(R"({"name":"Video","components":[{"type":"RectTransform"},{"type":"CanvasGroup"},
        {"type":"Button","onClick":[{"target":".","component":"ShowAdsByButton","method":"ShowRewardedAd","argument":"life"}]},
        {"type":"ShowAdsByButton","checkRewardedAvailable":true}]})");
    auto* group = button.GetComponent<engine::CanvasGroup>();
    // No frame has run since Build, so the button must hide itself while it is being created, or
    // it would flash up before the check.
    EXPECT_FLOAT_EQ(group->alpha, 0.f) << "hidden while it checks for a video";
    screen.harness().Frames(2);
    EXPECT_FLOAT_EQ(group->alpha, 1.f) << "a video can always be asked for";
    EXPECT_TRUE(group->interactable);
    button.GetComponent<ShowAdsByButton>()->ShowRewardedAd("life");
    EXPECT_EQ(screen.ads->shows(screen.levelAds().settings.rewardedUnit), 1);
    // The placement has to reach the level manager, which uses it later to decide who receives the
    // reward.
    EXPECT_EQ(screen.levelAds().awaitedPlacement(), "life");
}

TEST(ShowAdsByButtonTest, ItsInterstitialWaitsForTheTutorialToHaveBeenShown) {
    // The loop value serves as both the stored preference and the expected number of shows: 0
    // gives none, 1 gives one.
    for (int tutorialShown : {0, 1}) {
        AdTestScreen screen(Managers::LevelOnly());
        screen.prefs->SetInt("tutorialShown", tutorialShown);
        auto& button = screen.Build(R"({"name":"Ad","components":[{"type":"ShowAdsByButton"}]})");
        button.GetComponent<ShowAdsByButton>()->ShowInterstitial("after_level");
        // The same wait is used for both values, so the missing show at 0 is not just a matter of
        // checking too soon.
        screen.harness().RunFor(0.6f);
        EXPECT_EQ(screen.ads->shows(screen.levelAds().settings.interstitialUnit), tutorialShown) << tutorialShown;
    }
}

TEST(ImageFillControllerTest, TheBarFillsInTwoSecondsThenHandsOverToTheAppOpenAd) {
    engine::LogCapture log;
    AdTestScreen screen(Managers::HomeOnly());
    const std::string unit = screen.homeAds().settings.appOpenUnit;
    // The "." makes the controller use the slider on its own object, so hiding that object hides
    // the bar too.
    auto& bar = screen.Build(R"({"name":"Loading","components":[{"type":"RectTransform"},{"type":"Slider"},
        {"type":"ImageFillController","fillSlider":"."}]})");
    auto* slider = bar.GetComponent<engine::Slider>();
    // Half of the two seconds has passed, so the bar should stand near 0.5; the tolerance allows
    // for whole frames.
    screen.harness().RunFor(1.0f);
    EXPECT_NEAR(slider->value(), 0.5f, 0.05f);
    EXPECT_TRUE(bar.activeSelf());
    // Brings the total to 2.1 s, just past the end, when the bar must be full, hidden and handed
    // over.
    screen.harness().RunFor(1.1f);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_FALSE(bar.activeSelf());
    EXPECT_TRUE(log.Contains("SHOW OPEN"));
    EXPECT_EQ(screen.ads->loads(unit), 1) << "nothing loaded yet: it starts loading the app-open ad";
}
