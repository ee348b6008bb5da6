/*
 * Keeps an interstitial and a rewarded video loaded for the levels, and pays a watched video's
 * reward to the popup that asked for it. Awake claims the single instance and reads the settings,
 * Start initialises the ad service, and OnInitialized then registers the listeners and starts the
 * first loads. From there the listeners keep the cycle going: an ad that was dismissed or failed
 * leads to the next load. ShowRewardedAd notes the asking offer in awaitedPlacement_ and sets
 * awaiting_; the reward and hidden events settle that pair.
 */
#include "ads/AdManagerApplovin.h"

#include "ads/AdServicePump.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/GameManager.h"
#include "platform/Preferences.h"
#include "screens/LifeShop.h"
#include "screens/OutOfMoves.h"

using platform::AdError;
using platform::AdInfo;
using platform::FullScreenAdFormat;
using platform::FullScreenAdListener;

namespace {
// Marks the ads this manager shows, so it can tell them from the home side's.
constexpr const char* kPlacementTag = "AdsManager:";
} // namespace

BW_REGISTER_COMPONENT(AdManagerApplovin, "AdManagerApplovin") {
    r.Field("rewardedRetryAttempt", &AdManagerApplovin::rewardedRetryAttempt);
    r.Field("interstitialRetryAttempt", &AdManagerApplovin::interstitialRetryAttempt);
    r.Operation("ShowApplovinInterstitialAd", &AdManagerApplovin::ShowApplovinInterstitialAd);
    r.Operation("ShowInterstitial", &AdManagerApplovin::ShowInterstitial);
    r.Operation("RewardedAd", &AdManagerApplovin::RewardedAd);
    r.Operation("ShowRewardedAd", &AdManagerApplovin::ShowRewardedAd);
    r.Operation("ShowBanner", &AdManagerApplovin::ShowBanner);
    r.Operation("HideBanner", &AdManagerApplovin::HideBanner);
    r.Operation("MyAdsWorking", &AdManagerApplovin::MyAdsWorking);
    // Registered a second time as a message, so the interstitial can be asked for either way.
    r.Message("ShowApplovinInterstitialAd", &AdManagerApplovin::ShowApplovinInterstitialAd);
}

// Callers check the result for null, as BannerAds does, because a world may hold no registered
// manager.
AdManagerApplovin* AdManagerApplovin::instance() { return engine::World::Current().Instance<AdManagerApplovin>(); }

void AdManagerApplovin::Awake() {
    // A second manager is refused here and its object destroyed before it reads any settings, so
    // the first one keeps its counters, listeners and awaited reward.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(gameObject());
        return;
    }
    // The object has to outlive scene changes: the listeners hold this, and an awaited reward must
    // last until its video closes.
    world().DontDestroyOnLoad(gameObject());
    world().System<AdServicePump>();
    settings = AdSettings::Load(world());
}

platform::Ads* AdManagerApplovin::Service() const { return world().Service<platform::Ads>(); }

void AdManagerApplovin::Start() {
    platform::Ads* ads = Service();
    // A duplicate refused in Awake must not get as far as initialising, or its listeners would
    // load the same units a second time.
    if (!ads || world().Instance<AdManagerApplovin>() != this) return;
    ads->SetSdkKey(settings.sdkKey);
    // Initialisation may finish after this object is gone, so the callback holds a ref and checks
    // it instead of capturing this.
    ads->Initialize([self = ref<AdManagerApplovin>()] {
        if (auto* manager = self.get()) manager->OnInitialized();
    });
}

// The listeners capture this, so they must leave the service before the object goes; one left
// behind would run on a destroyed manager.
void AdManagerApplovin::OnDestroy() {
    if (platform::Ads* ads = Service())
        for (auto id : listeners_) ads->RemoveListener(id);
    listeners_.clear();
}

void AdManagerApplovin::OnInitialized() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

// With no preferences service, or with the key unset, the answer is false and ads stay on; any
// value other than 0 removes them.
bool AdManagerApplovin::AdsRemoved() const {
    auto* prefs = world().Service<platform::Preferences>();
    return prefs && prefs->GetInt("removeAds", 0) != 0;
}

// --- set-up of each kind: its events, then its first load

void AdManagerApplovin::InitializeInterstitialAds() {
    // The listener is added before the first load, so that load's outcome reaches it. Service() is
    // used unchecked, so this may run only once the service has initialised.
    FullScreenAdListener on;
    on.onLoaded = [this](const AdInfo&) {
        engine::Log::Info("Interstitial loaded");
        loader_.Loaded(interstitialRetryAttempt);
    };
    on.onLoadFailed = [this](const std::string&, const AdError& error) {
        loader_.LoadFailed(interstitialRetryAttempt, FullScreenAdFormat::Interstitial, settings.interstitialUnit);
        engine::Log::Info(std::string("Interstitial failed to load with error code: ") + error.name());
    };
    // A failed display is not counted as a failed load: the replacement is asked for at once,
    // without the growing wait.
    on.onDisplayFailed = [this](const AdInfo&, const AdError& error) {
        engine::Log::Info(std::string("Interstitial failed to display with error code: ") + error.name());
        LoadInterstitial();
    };
    on.onHidden = [this](const AdInfo&) {
        engine::Log::Info("Interstitial dismissed");
        LoadInterstitial();
    };
    on.onRevenuePaid = [](const AdInfo&) { engine::Log::Info("Interstitial revenue paid"); };
    listeners_.push_back(Service()->AddListener(FullScreenAdFormat::Interstitial, std::move(on)));
    LoadInterstitial();
}

void AdManagerApplovin::InitializeRewardedAds() {
    FullScreenAdListener on;
    on.onLoaded = [this](const AdInfo&) {
        engine::Log::Info("Rewarded ad loaded");
        loader_.Loaded(rewardedRetryAttempt);
    };
    on.onLoadFailed = [this](const std::string&, const AdError& error) {
        loader_.LoadFailed(rewardedRetryAttempt, FullScreenAdFormat::Rewarded, settings.rewardedUnit);
        engine::Log::Info(std::string("Rewarded ad failed to load with error code: ") + error.name());
    };
    // A video that could not be displayed ends like one closed early: the waiting offer is
    // released first, then the next video is loaded.
    on.onDisplayFailed = [this](const AdInfo& info, const AdError& error) {
        engine::Log::Info(std::string("Rewarded ad failed to display with error code: ") + error.name());
        OnRewardedAdHidden(info);
        LoadRewardedAd();
    };
    on.onDisplayed = [](const AdInfo&) { engine::Log::Info("Rewarded ad displayed"); };
    on.onClicked = [](const AdInfo&) { engine::Log::Info("Rewarded ad clicked"); };
    // If the reward event came first, it has already cleared awaiting_ and nothing is given up
    // here. In the other order the wait ends now, and a later reward event pays nothing.
    on.onHidden = [this](const AdInfo& info) {
        engine::Log::Info("Rewarded ad dismissed");
        OnRewardedAdHidden(info);
        LoadRewardedAd();
    };
    on.onRewardReceived = [this](const AdInfo& info, const platform::AdReward&) { OnRewardedAdReceivedReward(info); };
    on.onRevenuePaid = [](const AdInfo&) { engine::Log::Info("Rewarded ad revenue paid"); };
    listeners_.push_back(Service()->AddListener(FullScreenAdFormat::Rewarded, std::move(on)));
    LoadRewardedAd();
}

void AdManagerApplovin::InitializeBannerAds() {
    platform::Ads* ads = Service();
    listeners_.push_back(ads->AddViewListener(platform::AdViewFormat::Banner, AdLoader::BannerListener()));
    ads->CreateAdView(platform::AdViewFormat::Banner, settings.bannerUnit, platform::AdViewPosition::BottomCenter);
    ads->SetAdViewBackgroundColor(platform::AdViewFormat::Banner, settings.bannerUnit, platform::AdColor{0, 0, 0, 255});
}

void AdManagerApplovin::LoadInterstitial() {
    loader_.Load(FullScreenAdFormat::Interstitial, settings.interstitialUnit);
}

void AdManagerApplovin::LoadRewardedAd() { loader_.Load(FullScreenAdFormat::Rewarded, settings.rewardedUnit); }

// --- what the screens ask for

void AdManagerApplovin::ShowApplovinInterstitialAd() {
    if (!AdsRemoved()) ShowInterstitial();
}

// Shows only what is already loaded and otherwise does nothing. Removed ads are not looked at
// here; ShowApplovinInterstitialAd makes that check.
void AdManagerApplovin::ShowInterstitial() {
    platform::Ads* ads = Service();
    if (ads && ads->IsReady(FullScreenAdFormat::Interstitial, settings.interstitialUnit))
        ads->Show(FullScreenAdFormat::Interstitial, settings.interstitialUnit);
}

void AdManagerApplovin::RewardedAd() {
    if (!AdsRemoved()) ShowRewardedAd();
}

// The placement is taken now, when the video is asked for: whatever is written
// into the game manager later cannot redirect this video's reward.
void AdManagerApplovin::ShowRewardedAd() {
    platform::Ads* ads = Service();
    GameManager* game = GameManager::Instance();
    awaitedPlacement_ = game ? game->str_rewardedType : std::string();
    // Emptied once copied, so a later request that names no offer does not inherit this one.
    if (game) game->str_rewardedType.clear();
    if (!ads || !ads->IsReady(FullScreenAdFormat::Rewarded, settings.rewardedUnit)) {
        // The offer's own click handlers (the life shop's waiting reward popup) run first.
        StartCoroutine(GiveUpNextFrame());
        return;
    }
    // Set before Show, so an event raised from within that call already finds the video awaited.
    awaiting_ = true;
    // The offer travels in the placement: for the life shop it is "AdsManager:life", which the
    // reward event must bring back unchanged.
    ads->Show(FullScreenAdFormat::Rewarded, settings.rewardedUnit, kPlacementTag + awaitedPlacement_);
}

void AdManagerApplovin::ShowBanner() {
    if (platform::Ads* ads = Service(); ads && !AdsRemoved())
        ads->ShowAdView(platform::AdViewFormat::Banner, settings.bannerUnit);
}

void AdManagerApplovin::HideBanner() {
    if (platform::Ads* ads = Service(); ads && !AdsRemoved())
        ads->HideAdView(platform::AdViewFormat::Banner, settings.bannerUnit);
}

// Reloads the active scene; this manager itself stays, because Awake marked its object to survive
// loading.
void AdManagerApplovin::MyAdsWorking() { world().LoadScene(world().activeSceneName()); }

// --- the reward

void AdManagerApplovin::OnRewardedAdReceivedReward(const AdInfo& info) {
    // Only the video this manager showed pays, and only once.
    if (awaiting_ && info.placement == kPlacementTag + awaitedPlacement_) {
        // Cleared before paying, so a repeated reward event fails the test above. The placement is
        // emptied only after RouteReward, which reads it by reference.
        awaiting_ = false;
        RouteReward(awaitedPlacement_);
        awaitedPlacement_.clear();
    }
    engine::Log::Info("Rewarded ad received reward");
}

// Pays through the popup that exists at this moment. If it has gone, or the placement is neither
// of these two (an empty one, for example), nothing is paid.
void AdManagerApplovin::RouteReward(const std::string& placement) {
    using namespace Zephrane::Scripts::Popups;
    if (placement == "out_of_move") {
        if (OutOfMoves* popup = OutOfMoves::popup.get()) popup->OnRewarded();
    } else if (placement == "life") {
        if (LifeShop* popup = LifeShop::popup.get()) popup->OnRewarded();
    }
}

// Closed early or failed: nothing was earned; the life shop drops its waiting reward popup.
void AdManagerApplovin::OnRewardedAdHidden(const AdInfo& info) {
    // Searching backwards from position 0 makes this a prefix test: "AdsManager:life" passes and
    // "HomeScreen:" does not, so a home side video cannot release an offer waiting here.
    if (info.placement.rfind(kPlacementTag, 0) != 0) return;
    if (awaiting_) GiveUpWaiting();
}

engine::Routine AdManagerApplovin::GiveUpNextFrame() {
    co_await engine::NextFrame();
    // If awaiting_ is set by now, a new video was started during the wait, and giving up would
    // wipe that video's placement.
    if (!awaiting_) GiveUpWaiting();
}

// Serves a video that closed unpaid, with awaiting_ still set, and one that was not ready, with
// awaiting_ already false. The placement is emptied last because the test for the life shop reads
// it.
void AdManagerApplovin::GiveUpWaiting() {
    if (awaitedPlacement_ == "life")
        if (auto* shop = Zephrane::Scripts::Popups::LifeShop::popup.get()) shop->FailedToShowOrClosed();
    awaiting_ = false;
    awaitedPlacement_.clear();
}
