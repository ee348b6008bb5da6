/*
 * Runs the home side's ads and holds the game still while one is on screen. Start claims the
 * single instance and initialises the service, and OnInitialized registers the listeners and first
 * loads of four kinds; the MRec and app-open ads wait for their own calls. A rewarded video's
 * caller is kept in onRewardFinished_ and answered through FinishReward. FreezeTime and
 * FreezeSound save the time scale and volume that Restore puts back, whether an ad event, the
 * timeout in Update or a return to the app ends the freeze.
 */
#include "ads/HomeScreen.h"

#include "ads/AdServicePump.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Http.h"
#include "platform/Preferences.h"

using platform::AdError;
using platform::AdInfo;
using platform::AdViewFormat;
using platform::FullScreenAdFormat;
using platform::FullScreenAdListener;

namespace {
// Shown ads carry this tag alone, with no offer after it, so FinishReward can compare the whole
// placement.
constexpr const char* kPlacementTag = "HomeScreen:";
} // namespace

BW_REGISTER_COMPONENT(HomeScreen, "HomeScreen") {
    r.Field("isBannerShowing", &HomeScreen::isBannerShowing);
    r.Field("isMRecShowing", &HomeScreen::isMRecShowing);
    r.Operation("ShowInterstitial", &HomeScreen::ShowInterstitial);
    // The name is overloaded, so the cast picks the version without parameters; a video asked for
    // this way has no caller to answer.
    r.Operation("ShowRewardedAd", static_cast<void (HomeScreen::*)()>(&HomeScreen::ShowRewardedAd));
    r.Operation("ShowRewardedInterstitialAd", &HomeScreen::ShowRewardedInterstitialAd);
    r.Operation("ShowBanner", &HomeScreen::ShowBanner);
    r.Operation("HideBanner", &HomeScreen::HideBanner);
    r.Operation("ToggleBannerVisibility", &HomeScreen::ToggleBannerVisibility);
    r.Operation("ShowOpenAd", &HomeScreen::ShowOpenAd);
    r.Operation("InitializeMRecAds", &HomeScreen::InitializeMRecAds);
    r.Operation("ToggleMRecVisibility", &HomeScreen::ToggleMRecVisibility);
    r.Operation("InitializeOpenAppAds", &HomeScreen::InitializeOpenAppAds);
    r.Operation("GAEventStart", &HomeScreen::GAEventStart);
    r.Operation("GAEventEndComplete", &HomeScreen::GAEventEndComplete);
    r.Operation("GAEventEndFail", &HomeScreen::GAEventEndFail);
    r.Message("OnApplicationPause", &HomeScreen::OnApplicationPause);
}

HomeScreen* HomeScreen::instance() { return engine::World::Current().Instance<HomeScreen>(); }

void HomeScreen::Awake() {
    // The pump polls the service each frame, which is how the events handled below get delivered.
    world().System<AdServicePump>();
    settings = AdSettings::Load(world());
}

// A duplicate stays inert: it registers for nothing and initialises nothing.
void HomeScreen::Start() {
    if (!world().RegisterInstance(*this)) {
        // Remembered for OnDestroy, which must then leave the game's time, sound and listeners
        // alone.
        discarded_ = true;
        world().Destroy(gameObject());
        return;
    }
    world().DontDestroyOnLoad(gameObject());
    platform::Ads* ads = Service();
    if (!ads) return;
    ads->SetSdkKey(settings.sdkKey);
    // The ref is checked when initialisation finishes, since this object may be gone by then.
    ads->Initialize([self = ref<HomeScreen>()] {
        if (auto* home = self.get()) home->OnInitialized();
    });
}

void HomeScreen::OnDestroy() {
    if (discarded_) return;
    // Without this, destroying the object during an ad would leave the time scale at 0 and the
    // sound off, with no Update left to end it.
    Restore();
    if (platform::Ads* ads = Service())
        for (auto id : listeners_) ads->RemoveListener(id);
    listeners_.clear();
}

platform::Ads* HomeScreen::Service() const { return world().Service<platform::Ads>(); }

// An unset key and a missing preferences service both read as 0, which none of the checks here
// takes as a reason to hold ads back.
int HomeScreen::Pref(const char* key) const {
    auto* prefs = world().Service<platform::Preferences>();
    return prefs ? prefs->GetInt(key, 0) : 0;
}

// Without an HTTP service the answer is no, and then neither interstitials nor rewarded videos are
// shown.
bool HomeScreen::Reachable() const {
    auto* http = world().Service<platform::HttpClient>();
    return http && http->InternetReachable();
}

// Returns a reference into settings, so it stays good only as long as this object.
const std::string& HomeScreen::UnitOf(FullScreenAdFormat format) const {
    switch (format) {
        case FullScreenAdFormat::Interstitial: return settings.interstitialUnit;
        case FullScreenAdFormat::Rewarded: return settings.rewardedUnit;
        case FullScreenAdFormat::RewardedInterstitial: return settings.rewardedInterstitialUnit;
        case FullScreenAdFormat::AppOpen: return settings.appOpenUnit;
    }
    // Reached only by a value outside the four formats; every path has to return a reference to
    // something.
    return settings.interstitialUnit;
}

void HomeScreen::Load(FullScreenAdFormat format) { loader_.Load(format, UnitOf(format)); }

// The counter is passed by reference because LoadFailed raises it; each format has its own, so one
// failing unit does not lengthen another's wait.
void HomeScreen::Retry(int& attempt, FullScreenAdFormat format) { loader_.LoadFailed(attempt, format, UnitOf(format)); }

void HomeScreen::OnInitialized() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeRewardedInterstitialAds();
    InitializeBannerAds();
}

// --- set-up of each kind

void HomeScreen::InitializeInterstitialAds() {
    // Nothing here reacts to the ad being displayed: ShowInterstitial freezes the time itself, and
    // the three handlers for failing and closing let it go again.
    FullScreenAdListener on;
    on.onLoaded = [this](const AdInfo&) {
        engine::Log::Info("Interstitial loaded");
        loader_.Loaded(interstitialRetryAttempt);
    };
    on.onLoadFailed = [this](const std::string&, const AdError& error) {
        Retry(interstitialRetryAttempt, FullScreenAdFormat::Interstitial);
        engine::Log::Info(std::string("Interstitial failed to load with error code: ") + error.name());
        // Has no effect when nothing is frozen, as Restore puts back only what was saved.
        Restore();
    };
    on.onDisplayFailed = [this](const AdInfo&, const AdError& error) {
        engine::Log::Info(std::string("Interstitial failed to display with error code: ") + error.name());
        Load(FullScreenAdFormat::Interstitial);
        Restore();
    };
    on.onHidden = [this](const AdInfo&) {
        engine::Log::Info("Interstitial dismissed");
        Load(FullScreenAdFormat::Interstitial);
        Restore();
    };
    on.onRevenuePaid = [](const AdInfo&) { engine::Log::Info("Interstitial revenue paid"); };
    // Added before the first load, so its result is heard. The service must exist here, which
    // holds when this runs from its own initialisation.
    listeners_.push_back(Service()->AddListener(FullScreenAdFormat::Interstitial, std::move(on)));
    Load(FullScreenAdFormat::Interstitial);
}

void HomeScreen::InitializeRewardedAds() {
    FullScreenAdListener on;
    on.onLoaded = [this](const AdInfo&) {
        engine::Log::Info("Rewarded ad loaded");
        loader_.Loaded(rewardedRetryAttempt);
    };
    on.onLoadFailed = [this](const std::string&, const AdError& error) {
        Retry(rewardedRetryAttempt, FullScreenAdFormat::Rewarded);
        engine::Log::Info(std::string("Rewarded ad failed to load with error code: ") + error.name());
    };
    // The caller gets its answer, false, before the next video is asked for, so it is not left
    // waiting on an ad that never appeared.
    on.onDisplayFailed = [this](const AdInfo& info, const AdError& error) {
        engine::Log::Info(std::string("Rewarded ad failed to display with error code: ") + error.name());
        FinishReward(false, info);
        Load(FullScreenAdFormat::Rewarded);
    };
    // Freezing waits for the display event, so a video that fails to appear does not stop the
    // game. Sound is silenced here too, which the interstitial does not do.
    on.onDisplayed = [this](const AdInfo&) {
        FreezeTime();
        FreezeSound();
        engine::Log::Info("Rewarded ad displayed");
    };
    on.onClicked = [](const AdInfo&) { engine::Log::Info("Rewarded ad clicked"); };
    on.onHidden = [this](const AdInfo& info) {
        Restore();
        engine::Log::Info("Rewarded ad dismissed");
        // After a reward this finds no caller left and does nothing; the false reaches only the
        // caller of a video closed without one.
        FinishReward(false, info);
        Load(FullScreenAdFormat::Rewarded);
    };
    on.onRewardReceived = [this](const AdInfo& info, const platform::AdReward&) {
        // The game resumes with the reward, before the caller hears of it, so the caller runs with
        // time and sound already back.
        Restore();
        engine::Log::Info("Rewarded ad received reward");
        FinishReward(true, info);
        Load(FullScreenAdFormat::Rewarded);
    };
    on.onRevenuePaid = [](const AdInfo&) { engine::Log::Info("Rewarded ad revenue paid"); };
    listeners_.push_back(Service()->AddListener(FullScreenAdFormat::Rewarded, std::move(on)));
    Load(FullScreenAdFormat::Rewarded);
}

// The events of this kind are logged and keep an ad loaded, but the reward event pays nothing and
// the game is not frozen.
void HomeScreen::InitializeRewardedInterstitialAds() {
    FullScreenAdListener on;
    on.onLoaded = [this](const AdInfo&) {
        engine::Log::Info("Rewarded interstitial ad loaded");
        loader_.Loaded(rewardedInterstitialRetryAttempt);
    };
    on.onLoadFailed = [this](const std::string&, const AdError& error) {
        Retry(rewardedInterstitialRetryAttempt, FullScreenAdFormat::RewardedInterstitial);
        engine::Log::Info(std::string("Rewarded interstitial ad failed to load with error code: ") + error.name());
    };
    on.onDisplayFailed = [this](const AdInfo&, const AdError& error) {
        engine::Log::Info(std::string("Rewarded interstitial ad failed to display with error code: ") + error.name());
        Load(FullScreenAdFormat::RewardedInterstitial);
    };
    on.onDisplayed = [](const AdInfo&) { engine::Log::Info("Rewarded interstitial ad displayed"); };
    on.onClicked = [](const AdInfo&) { engine::Log::Info("Rewarded interstitial ad clicked"); };
    on.onHidden = [this](const AdInfo&) {
        engine::Log::Info("Rewarded interstitial ad dismissed");
        Load(FullScreenAdFormat::RewardedInterstitial);
    };
    on.onRewardReceived = [](const AdInfo&, const platform::AdReward&) {
        engine::Log::Info("Rewarded interstitial ad received reward");
    };
    on.onRevenuePaid = [](const AdInfo&) { engine::Log::Info("Rewarded interstitial ad revenue paid"); };
    listeners_.push_back(Service()->AddListener(FullScreenAdFormat::RewardedInterstitial, std::move(on)));
    Load(FullScreenAdFormat::RewardedInterstitial);
}

void HomeScreen::InitializeBannerAds() {
    platform::Ads* ads = Service();
    listeners_.push_back(ads->AddViewListener(AdViewFormat::Banner, AdLoader::BannerListener()));
    ads->CreateAdView(AdViewFormat::Banner, settings.bannerUnit, platform::AdViewPosition::BottomCenter);
    ads->SetAdViewBackgroundColor(AdViewFormat::Banner, settings.bannerUnit, platform::AdColor{0, 0, 0, 0});
}

// Not part of OnInitialized: this has to be called before ToggleMRecVisibility has a view to show.
void HomeScreen::InitializeMRecAds() {
    platform::Ads* ads = Service();
    if (!ads) return;
    platform::AdViewListener on;
    on.onLoaded = [](const AdInfo&) { engine::Log::Info("MRec ad loaded"); };
    on.onLoadFailed = [](const std::string&, const AdError& error) {
        engine::Log::Info(std::string("MRec ad failed to load with error code: ") + error.name());
    };
    on.onClicked = [](const AdInfo&) { engine::Log::Info("MRec ad clicked"); };
    on.onRevenuePaid = [](const AdInfo&) { engine::Log::Info("MRec ad revenue paid"); };
    listeners_.push_back(ads->AddViewListener(AdViewFormat::MediumRectangle, std::move(on)));
    ads->CreateAdView(AdViewFormat::MediumRectangle, settings.mrecUnit, platform::AdViewPosition::BottomCenter);
}

// Also started by its own call. No failure handler is set, so a failed load is not retried on a
// timer; ShowOpenAd loads again when it finds nothing ready.
void HomeScreen::InitializeOpenAppAds() {
    platform::Ads* ads = Service();
    if (!ads) return;
    Load(FullScreenAdFormat::AppOpen);
    FullScreenAdListener on;
    on.onHidden = [this](const AdInfo&) { Load(FullScreenAdFormat::AppOpen); };
    if (ads->IsInitialized()) listeners_.push_back(ads->AddListener(FullScreenAdFormat::AppOpen, std::move(on)));
    else
        ads->Initialize([self = ref<HomeScreen>(), on] {
            // The listener was copied into the callback and holds this, so it may be added only
            // while the object still lives. Its id joins the others for OnDestroy to remove.
            if (auto* home = self.get())
                home->listeners_.push_back(home->Service()->AddListener(FullScreenAdFormat::AppOpen, on));
        });
}

// --- what the screens ask for

void HomeScreen::ShowInterstitial() {
    platform::Ads* ads = Service();
    if (!ads || !Reachable() || Pref("noads") == 1 || Pref("RemoveAds") == 1) return;
    if (!ads->IsReady(FullScreenAdFormat::Interstitial, settings.interstitialUnit) || !Reachable()) return;
    ads->Show(FullScreenAdFormat::Interstitial, settings.interstitialUnit, kPlacementTag);
    // The time scale drops to 0 until the interstitial is hidden or fails; Update ends the freeze
    // if neither event comes.
    FreezeTime();
}

void HomeScreen::ShowRewardedAd() { ShowRewardedAd(OnRewardFinished{}); }

void HomeScreen::ShowRewardedAd(OnRewardFinished onFinished) {
    platform::Ads* ads = Service();
    // The service pointer is tested first, as IsReady is called through it later in the same
    // expression.
    const bool canShow = ads && Reachable() && Pref("RemoveAds") != 1 &&
                         ads->IsReady(FullScreenAdFormat::Rewarded, settings.rewardedUnit) && Reachable();
    if (!canShow) {
        // The refusal is given within this call, so a caller must be ready for its answer before
        // ShowRewardedAd returns.
        if (onFinished) onFinished(false);
        return;
    }
    // Stored before Show, so an event raised from within that call finds the caller.
    onRewardFinished_ = std::move(onFinished);
    ads->Show(FullScreenAdFormat::Rewarded, settings.rewardedUnit, kPlacementTag);
}

// Only the video this manager showed answers its caller, once.
void HomeScreen::FinishReward(bool rewarded, const AdInfo& info) {
    if (info.placement != kPlacementTag || !onRewardFinished_) return;
    // The callback is taken out and the field emptied before the call. A reward followed by a
    // dismissal thus answers true once, and the callback may itself ask for another video without
    // having its new callback wiped.
    OnRewardFinished finished = std::move(onRewardFinished_);
    // Emptied by hand, because a moved-from callable is not sure to be empty.
    onRewardFinished_ = nullptr;
    finished(rewarded);
}

void HomeScreen::ShowRewardedInterstitialAd() {
    platform::Ads* ads = Service();
    if (ads && ads->IsReady(FullScreenAdFormat::RewardedInterstitial, settings.rewardedInterstitialUnit))
        ads->Show(FullScreenAdFormat::RewardedInterstitial, settings.rewardedInterstitialUnit, kPlacementTag);
}

void HomeScreen::ShowBanner() {
    if (Pref("Noads") == 2) return;
    engine::Log::Info("Show Banner");
    if (platform::Ads* ads = Service()) ads->ShowAdView(AdViewFormat::Banner, settings.bannerUnit);
}

void HomeScreen::HideBanner() {
    if (platform::Ads* ads = Service()) ads->HideAdView(AdViewFormat::Banner, settings.bannerUnit);
}

void HomeScreen::ToggleBannerVisibility() {
    if (!isBannerShowing) ShowBanner();
    else HideBanner();
    isBannerShowing = !isBannerShowing;
}

void HomeScreen::ToggleMRecVisibility() {
    platform::Ads* ads = Service();
    if (ads && !isMRecShowing) ads->ShowAdView(AdViewFormat::MediumRectangle, settings.mrecUnit);
    else if (ads) ads->HideAdView(AdViewFormat::MediumRectangle, settings.mrecUnit);
    isMRecShowing = !isMRecShowing;
}

// If nothing is ready this only starts a load; the ad is not shown when that load finishes, so the
// screen has to ask again.
void HomeScreen::ShowOpenAd() {
    platform::Ads* ads = Service();
    if (!ads) return;
    if (ads->IsReady(FullScreenAdFormat::AppOpen, settings.appOpenUnit))
        ads->Show(FullScreenAdFormat::AppOpen, settings.appOpenUnit, kPlacementTag);
    else Load(FullScreenAdFormat::AppOpen);
}

// --- the frozen game

void HomeScreen::FreezeTime() {
    // Only the first freeze saves the scale. If a second one saved it too, it would store 0, and
    // Restore would leave the game standing.
    if (!frozenScale_) {
        scaleBefore_ = world().time().timeScale;
        frozenScale_ = true;
        // Kept in unscaled time, because scaled time stops with the freeze.
        frozenAt_ = world().time().unscaledTime;
    }
    world().time().timeScale = 0;
}

void HomeScreen::FreezeSound() {
    auto* audio = world().Service<platform::Audio>();
    if (!audio) return;
    if (!frozenSound_) {
        // Saved once, for the same reason as the time scale: a second save would record silence as
        // the player's volume.
        volumeBefore_ = audio->MasterVolume();
        frozenSound_ = true;
        // If the time is already frozen, its starting moment stands, so the timeout counts from
        // the first freeze.
        if (!frozenScale_) frozenAt_ = world().time().unscaledTime;
    }
    audio->SetMasterVolume(0);
}

// Back to what the player had: a paused game stays paused, a muted one muted.
void HomeScreen::Restore() {
    // The saved value may itself be 0. With a scale of 1 before the ad the game runs again; with 0
    // it stays paused.
    if (frozenScale_) world().time().timeScale = scaleBefore_;
    if (auto* audio = world().Service<platform::Audio>(); audio && frozenSound_) audio->SetMasterVolume(volumeBefore_);
    // With the flags down a second Restore changes nothing, so several events may each call it,
    // and the next freeze saves fresh values.
    frozenScale_ = frozenSound_ = false;
}

// Last resort for an ad that sends no closing event. A freeze begun at 100 s of unscaled time ends
// in the first frame later than 100 plus kFreezeTimeout.
void HomeScreen::Update() {
    if (frozen() && world().time().unscaledTime - frozenAt_ > kFreezeTimeout) {
        engine::Log::Warning("an ad kept the game frozen without closing; the game goes on");
        Restore();
    }
}

// Coming back to the app ends a freeze at once, whatever the ad reported; going to the background
// changes nothing.
void HomeScreen::OnApplicationPause(bool paused) {
    if (!paused) Restore();
}
