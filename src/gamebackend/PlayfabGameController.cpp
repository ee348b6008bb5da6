/*
 * Keeps the sats figures in step with the game backend and drives the panels that show them. Start
 * logs in; a successful login sets the balances, asks for the profile, checks for a new day and
 * opens a level play that was waiting. The cloud functions all go through RunCloud, which gives
 * the handler a null result on failure, and the handlers read the reply through ResponseData. The
 * level id ties loading to winning: StartLevelPlay obtains it and AddPoint uses it up in one
 * credit.
 */
#include "gamebackend/PlayfabGameController.h"

#include <algorithm>
#include <utility>

#include "backend/ZBDLoginController.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "gamebackend/LeaderboardManager.h"
#include "gamebackend/ResponseData.h"
#include "level/LevelManager.h"
#include "platform/Crypto.h"
#include "platform/Preferences.h"
#include "platform/SystemServices.h"

using nlohmann::json;

BW_REGISTER_COMPONENT(PlayfabGameController, "PlayfabGameController") {
    r.Field("titleId", &PlayfabGameController::titleId);
    r.Field("infoGetUserVirtualCurrency", &PlayfabGameController::infoGetUserVirtualCurrency);
    r.Field("infoGetPlayerProfile", &PlayfabGameController::infoGetPlayerProfile);
    r.Field("WannaUseLeaderboard", &PlayfabGameController::WannaUseLeaderboard);
    r.Field("ShowTournamentPanel", &PlayfabGameController::ShowTournamentPanel);
    r.Field("satsRedeemedValue", &PlayfabGameController::satsRedeemedValue);
    r.Field("UserNameField", &PlayfabGameController::UserNameField);
    r.Field("UserNoticeText", &PlayfabGameController::UserNoticeText);
    r.Field("ErrorMsg", &PlayfabGameController::ErrorMsg);
    r.Field("NoticeMsg", &PlayfabGameController::NoticeMsg);
    r.Field("FillSlider", &PlayfabGameController::FillSlider);
    r.Field("FillText", &PlayfabGameController::FillText);
    r.Field("RedeemSatsTxt", &PlayfabGameController::RedeemSatsTxt);
    r.Field("WithdrawButton", &PlayfabGameController::WithdrawButton);
    r.Field("loding_canva", &PlayfabGameController::loding_canva);
    r.Field("WithdrawPanel", &PlayfabGameController::WithdrawPanel);
    r.Field("UserNamePanel", &PlayfabGameController::UserNamePanel);
    r.Field("TournamentPanel", &PlayfabGameController::TournamentPanel);
    r.Field("SharePanel", &PlayfabGameController::SharePanel);
    r.Field("LuckyWheelPanel", &PlayfabGameController::LuckyWheelPanel);
    r.Field("LeaderboardPanel", &PlayfabGameController::LeaderboardPanel);
    r.Field("EarnSatPanel", &PlayfabGameController::EarnSatPanel);
    r.Operation("Login", &PlayfabGameController::Login);
    r.Operation("SetName", &PlayfabGameController::SetName);
    r.Operation("CheckHasDayPassed", &PlayfabGameController::CheckHasDayPassed);
    r.Operation("GetPoint", &PlayfabGameController::GetPoint);
    r.Operation("GetsatRedeemed", &PlayfabGameController::GetsatRedeemed);
    r.Operation("Withdraw", &PlayfabGameController::Withdraw);
    r.Operation("WithdrawAll", &PlayfabGameController::WithdrawAll);
    r.Operation("CheckHighScore", &PlayfabGameController::CheckHighScore);
    r.Operation("OpenWithdrawPanel", &PlayfabGameController::OpenWithdrawPanel);
    r.Operation("OpenLuckyWheelPanel", &PlayfabGameController::OpenLuckyWheelPanel);
    r.Operation("OpenSharePanel", &PlayfabGameController::OpenSharePanel);
    r.Operation("OpenLeaderboardPanel", &PlayfabGameController::OpenLeaderboardPanel);
    r.Message("GiveSomething", &PlayfabGameController::GiveSomething);
}

PlayfabGameController* PlayfabGameController::Instance() {
    return engine::World::Current().Instance<PlayfabGameController>();
}

void PlayfabGameController::Awake() {
    // A second copy fails to register and has its object destroyed here, before it can show the
    // card or subscribe to level loads.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(gameObject());
        return;
    }
    world().DontDestroyOnLoad(gameObject());
    ShowPanel(EarnSatPanel);
    earnSatScene_ = world().activeSceneName();
    earnSatGreeting_ = true;
    Zephrane::Scripts::LevelHandle::LevelManager::OnLevelLoaded.Subscribe(*this, [this] { StartLevelPlay(); });
}

void PlayfabGameController::Start() {
    // Keeps a duplicate whose destruction is still pending from logging in a second time.
    if (Instance() != this) return;
    ShowPanel(loding_canva);
    // The component's titleId is only a fallback: an id the backend already holds stays.
    if (auto* backend = Backend(); backend && backend->TitleId().empty()) backend->SetTitleId(titleId);
    Login();
}

void PlayfabGameController::OnDestroy() { world().ClearInstance(*this); }

void PlayfabGameController::Update() {
    if (engine::Text* label = RedeemSatsTxt.get()) label->text = std::to_string(Totalsats) + " sats";
    // The greeting ends once. After that the flag stays false, so this check never hides the card
    // again.
    if (earnSatGreeting_ && EarnSatCardGivesWay()) {
        ShowPanel(EarnSatPanel, false);
        earnSatGreeting_ = false;
    }
}

// The earning card greets the player on the first screen until they press
// anywhere else on it, or the screen changes: the rest of the screen is theirs.
bool PlayfabGameController::EarnSatCardGivesWay() const {
    if (world().activeSceneName() != earnSatScene_) return true;
    const engine::GameObject* card = EarnSatPanel.get();
    // A missing card, or one hidden elsewhere as OpenSatPanel does, ends the greeting too.
    if (!card || !card->activeInHierarchy()) return true;
    const engine::Input& input = world().input();
    const auto* rect = card->GetComponent<engine::RectTransform>();
    // Only a press outside the card's rectangle counts, so its own buttons stay usable. A card
    // without a RectTransform cannot be dismissed by a press.
    return input.pointerPressed && rect && !rect->WorldRect().Contains(input.pointerPosition);
}

platform::GameBackend* PlayfabGameController::Backend() const { return world().Service<platform::GameBackend>(); }

void PlayfabGameController::ShowPanel(const engine::Ref<engine::GameObject>& panel, bool shown) {
    if (engine::GameObject* object = panel.get()) object->SetActive(shown);
}

// The device is the player here: the system's identifier, or one made once for this install.
std::string PlayfabGameController::DeviceId() const {
    if (auto* system = world().Service<platform::SystemServices>()) return system->DeviceUniqueIdentifier();
    auto* prefs = world().Service<platform::Preferences>();
    std::string id = prefs ? prefs->GetString("deviceUniqueIdentifier") : std::string();
    if (!id.empty()) return id;
    auto* random = world().Service<platform::SecureRandom>();
    auto guid = random ? random->Guid() : std::nullopt;
    // Without a guid the id is "device-" and a number from the world's generator. Storing it below
    // is what lets the next login name the same device.
    id = guid ? *guid : "device-" + std::to_string(world().random().Range(0, 1 << 30));
    if (prefs) prefs->SetString("deviceUniqueIdentifier", id);
    return id;
}

void PlayfabGameController::Login() {
    auto* backend = Backend();
    if (!backend) {
        engine::Log::Warning("The game-backend service is not set up; sats stay hidden.");
        return;
    }
    platform::GameBackendLoginRequest request{DeviceId(), true, {}};
    request.infoRequest.getUserVirtualCurrency = infoGetUserVirtualCurrency;
    request.infoRequest.getPlayerProfile = infoGetPlayerProfile;
    // The reply may come after this component is gone, so the callbacks hold a ref and test it
    // before use.
    auto self = ref<PlayfabGameController>();
    backend->LoginWithCustomId(
        request,
        [self](const platform::GameBackendLoginResult& result) {
            if (self) self->OnLoggedIn(result);
        },
        [self](const platform::GameBackendError& error) {
            if (self) self->OnLoginFailed(error);
        });
}

void PlayfabGameController::OnLoggedIn(const platform::GameBackendLoginResult& result) {
    // Must be set before StartLevelPlay is called below, which would otherwise only mark the level
    // as waiting again.
    loggedIn_ = true;
    // A later failure starts again from the shortest pause.
    loginRetry_ = kFirstLoginRetry;
    // A currency the reply does not list counts as 0.
    auto currency = [&](const char* code) {
        auto it = result.virtualCurrency.find(code);
        return it == result.virtualCurrency.end() ? 0 : it->second;
    };
    Totalsats = currency("PT");
    satsRedeemed = currency("SR");
    GetPlayerProfile();
    ShowPanel(loding_canva, false);
    CheckHasDayPassed();
    if (levelAwaitingId_) StartLevelPlay();
    // The flag covers the tournament panel as well: with it off, neither the list is loaded nor
    // that panel shown.
    if (!WannaUseLeaderboard) return;
    if (auto* leaderboard = LeaderboardManager::instance()) leaderboard->GetTopPlayers();
    if (ShowTournamentPanel == 1) ShowPanel(TournamentPanel);
}

// Rather than leave the overlay up for good, try again after a pause that doubles up to a minute.
void PlayfabGameController::OnLoginFailed(const platform::GameBackendError& error) {
    engine::Log::Warning("Something went wrong with your first API call.\n" + error.errorReport);
    // The pause is read before it is doubled, so repeated failures wait 2, 4, 8, 16 and 32
    // seconds, then 60 each time, because 64 is cut to the limit.
    const float pause = loginRetry_;
    loginRetry_ = std::min(loginRetry_ * 2, kLongestLoginRetry);
    Invoke([this] { Login(); }, pause);
}

void PlayfabGameController::GetPlayerProfile() {
    auto* backend = Backend();
    if (!backend) return;
    auto self = ref<PlayfabGameController>();
    // Asked when the player first opens a sat panel, not over the map or a level in play.
    backend->GetAccountInfo(
        [self](const platform::GameBackendAccountInfo& info) {
            if (self) self->OnNameKnown(info.titleDisplayName.empty());
        },
        [self](const platform::GameBackendError& error) {
            engine::Log::Warning("Could not read the player profile: " + error.errorReport);
            // A failed lookup counts as a missing name, so the player is asked for one.
            if (self) self->OnNameKnown(true);
        });
}

// A sat panel opened before the profile came back gets its name panel now.
void PlayfabGameController::OnNameKnown(bool missing) {
    // The loop stops at the first open panel in the listed order, which is enough because they
    // share one name panel. With a known name it opens nothing.
    needsName_ = missing;
    for (const auto* panel : {&WithdrawPanel, &LuckyWheelPanel, &SharePanel, &LeaderboardPanel})
        if (const engine::GameObject* open = panel->get(); needsName_ && open && open->activeSelf())
            return OpenSatPanel(*panel);
}

void PlayfabGameController::SetName() {
    // A missing input field sends an empty name and leaves the answer to the service.
    const engine::InputField* field = UserNameField.get();
    SetPlayerDisplayName(field ? field->text : std::string());
}

void PlayfabGameController::SetPlayerDisplayName(const std::string& name) {
    auto* backend = Backend();
    if (!backend) return;
    auto self = ref<PlayfabGameController>();
    backend->UpdateTitleDisplayName(
        name,
        [self](const std::string&) {
            if (!self) return;
            // Cleared only once the service accepts the name. After a refusal the name panel stays
            // up, and the next sat panel opened asks again.
            self->needsName_ = false;
            ShowPanel(self->UserNamePanel, false);
        },
        [self](const platform::GameBackendError& error) {
            if (self)
                if (engine::Text* notice = self->UserNoticeText.get()) notice->text = "*Name is already exist.";
            engine::Log::Warning(error.errorReport);
        });
}

// onReply may be empty when the caller needs no answer. The result pointer is good only during the
// call, so a handler must copy what it keeps. Without a backend onReply runs at once, before
// RunCloud returns, so callers must set up their state first.
void PlayfabGameController::RunCloud(const std::string& name, const json& parameter, bool playStream,
                                     std::function<void(const platform::GameBackendCloudResult*)> onReply) {
    auto* backend = Backend();
    if (!backend) {
        if (onReply) onReply(nullptr);
        return;
    }
    auto self = ref<PlayfabGameController>();
    backend->ExecuteCloudFunction(
        name, parameter, playStream,
        [self, onReply](const platform::GameBackendCloudResult& result) {
            // The handlers passed in this class capture a bare this, so the test of self has to
            // come before onReply runs.
            if (self && onReply) onReply(&result);
        },
        [self, onReply, name](const platform::GameBackendError& error) {
            engine::Log::Warning("Cloud function " + name + " failed: " + error.errorReport);
            if (self && onReply) onReply(nullptr);
        });
}

void PlayfabGameController::CheckHasDayPassed() {
    RunCloud("hasDayPassed", nullptr, false, [this](const platform::GameBackendCloudResult* result) {
        if (!result) return;
        const ResponseData response = ResponseData::From(result->functionResult);
        if (response.type != "hasDayPassed") return;
        // Only the local figure is zeroed here. A failed call or a reply of another type leaves it
        // alone.
        if (response.success) satsRedeemed = 0;
        else engine::Log::Info("A day has not passed yet. " + response.data);
    });
}

// The win popup asks for this: one sat for the won level, and the level's score for the leaderboard.
void PlayfabGameController::GiveSomething() {
    // The two requests are independent: a win with no level id earns no sat but still sends its
    // score. Without a level manager there is no score to send.
    AddPoint(1);
    if (const auto* level = Zephrane::Scripts::LevelHandle::LevelManager::Instance()) CheckHighScore(level->Score());
}

// Each level played is opened on the service, which makes its id; a win is
// paid against that id only, once.
void PlayfabGameController::StartLevelPlay() {
    // The old id goes first, so that if the new play cannot be opened, a win is not charged to the
    // previous level. Before login the level is only marked as waiting, and OnLoggedIn calls this
    // again.
    levelId_.clear();
    levelAwaitingId_ = !loggedIn_;
    if (levelAwaitingId_) return;
    RunCloud("startLevel", nullptr, false, [this](const platform::GameBackendCloudResult* result) {
        if (!result) return;
        const ResponseData response = ResponseData::From(result->functionResult);
        if (response.type == "startLevel" && response.success) levelId_ = response.data;
    });
}

void PlayfabGameController::AddPoint(int amount) {
    if (levelId_.empty()) {
        engine::Log::Info("No sat for this win: the service opened no play for this level.");
        return;
    }
    // The exchange empties levelId_ as the request is built, so a second win message for the same
    // play stops at the check above. A refused credit does not bring the id back.
    Credit(amount, {{"amount", amount}, {"levelId", std::exchange(levelId_, std::string())}});
}

void PlayfabGameController::AddPrize(int amount, const std::string& spinId) {
    // A prize is tied to its spin and not to a level, so it can be credited while levelId_ is
    // empty.
    Credit(amount, {{"amount", amount}, {"spinId", spinId}});
}

// The balance grows only when the service says it credited the amount, then the service's own value replaces it.
void PlayfabGameController::Credit(int amount, json parameter) {
    engine::Log::Info("Adding " + std::to_string(amount) + " sats");
    RunCloud("addPoint", parameter, false, [this, amount](const platform::GameBackendCloudResult* result) {
        if (!result) return;
        const ResponseData response = ResponseData::From(result->functionResult);
        if (!response.success) {
            engine::Log::Info("addPoint refused: " + response.data);
            return;
        }
        // With a balance of 40 and 5 credited, the label reads 45 until getPoints answers. If that
        // query fails, the local sum stands.
        Totalsats += amount;
        GetPoint();
    });
}

void PlayfabGameController::GetPoint() {
    RunCloud("getPoints", nullptr, true, [this](const platform::GameBackendCloudResult* result) {
        if (!result) return;
        const ResponseData response = ResponseData::From(result->functionResult);
        // A reply that yields no number leaves the balance unchanged.
        if (response.type == "getPoints")
            if (auto value = response.Number()) Totalsats = *value;
    });
}

void PlayfabGameController::GetsatRedeemed() {
    RunCloud("getsatRedeemed", nullptr, true, [this](const platform::GameBackendCloudResult* result) {
        if (!result) return;
        const ResponseData response = ResponseData::From(result->functionResult);
        // This changes satsRedeemed only. The withdraw panel's label shows totalSatoshiRedeemed,
        // which takes the new figure when the panel is next opened.
        if (response.type == "getsatRedeemed")
            if (auto value = response.Number()) satsRedeemed = *value;
    });
}

// Caps the amount at what is left of the limit. With a limit of 200 and 150 redeemed, a balance of
// 80 gives 50, since 230 is over 200, while a balance of 30 gives 30. With all 200 redeemed the
// result is 0, and Withdraw still sends the request.
int PlayfabGameController::WithdrawAmount() const {
    if (Totalsats + totalSatoshiRedeemed > satsRedeemedValue) return satsRedeemedValue - totalSatoshiRedeemed;
    return Totalsats;
}

// The argument is not used: the amount comes from WithdrawAmount, for WithdrawAll too.
void PlayfabGameController::Withdraw(int) {
    auto* zbd = ZBDLoginController::instance();
    // The ZEBEDEE login comes first. A press without one starts the login where the controller
    // exists and sends no withdrawal.
    if (!zbd || !zbd->LoggedIn) {
        if (zbd) zbd->StartLogin();
        return;
    }
    if (Totalsats <= 0) {
        if (engine::Text* message = ErrorMsg.get()) message->text = "NOT ENOUGH BALANCE!";
        ShowPanel(NoticeMsg);
        return;
    }
    // One withdrawal at a time: satoshiToDetuct is read again when the reply arrives, and a second
    // request would overwrite it before PaymentSuccessful counts the first.
    if (withdrawInFlight_) return;
    satoshiToDetuct = WithdrawAmount();
    engine::Log::Info("Withdrawing " + std::to_string(satoshiToDetuct) + " sats");
    // Has to come before RunCloud, which without a backend calls the handler at once. Set
    // afterwards, the flag would stay on and the button locked.
    SetWithdrawing(true);
    RunCloud("withdraw", {{"amount", satoshiToDetuct}}, false, [this](const platform::GameBackendCloudResult* result) {
        // The button is released on failure as well. A null result then ends here, with no notice
        // shown and no figure changed.
        SetWithdrawing(false);
        if (result) OnWithdrawReply(ResponseData::From(result->functionResult));
    });
}

void PlayfabGameController::WithdrawAll() { Withdraw(0); }

void PlayfabGameController::SetWithdrawing(bool inFlight) {
    withdrawInFlight_ = inFlight;
    if (engine::Button* button = WithdrawButton.get()) button->interactable = !inFlight;
}

void PlayfabGameController::OnWithdrawReply(const ResponseData& response) {
    // This text has to match the service's reply exactly and is tested before the type. Whichever
    // branch runs, the reply's text is then shown as the notice and the balance is read again.
    if (response.data == "please login with ZEBEDEE") {
        if (auto* zbd = ZBDLoginController::instance()) zbd->StartLogin();
    } else if (response.success && response.type == "withdraw") {
        // The bar was already full before this payment: the cash-out timer locks.
        if (totalSatoshiRedeemed >= satsRedeemedValue) world().BroadcastMessage("rewardClicked");
        // Comes after the check above because it raises totalSatoshiRedeemed. With a limit of 200,
        // a payment of 50 that moves the total from 150 to 200 does not send "rewardClicked"; the
        // next successful one does.
        PaymentSuccessful();
    } else if (response.success && response.type == "hasDayPassed") {
        engine::Log::Info("A day has passed!");
        // Sent without a handler, so satsRedeemed is not changed here.
        RunCloud("setsatRedeemed", nullptr, false, nullptr);
    } else if (response.type == "hasDayPassed") {
        engine::Log::Info("A day has not passed yet.");
    }
    if (engine::Text* message = ErrorMsg.get()) message->text = response.data;
    ShowPanel(NoticeMsg);
    // The withdrawn amount is not subtracted from Totalsats on this side, so the lower balance
    // appears only through this query.
    GetPoint();
}

// Advances the bar by the share just paid: 50 of 200 adds 0.25. The casts matter, since
// whole-number division would give 0. The label is written from the local total without waiting
// for GetsatRedeemed to answer.
void PlayfabGameController::PaymentSuccessful() {
    if (engine::Slider* bar = FillSlider.get())
        bar->SetValue(bar->value() + static_cast<float>(satoshiToDetuct) / static_cast<float>(satsRedeemedValue));
    totalSatoshiRedeemed += satoshiToDetuct;
    GetsatRedeemed();
    if (engine::Text* label = FillText.get())
        label->text = std::to_string(totalSatoshiRedeemed) + "/" + std::to_string(satsRedeemedValue);
}

void PlayfabGameController::CheckHighScore(int score) {
    RunCloud("UpdateHighScore", {{"amount", score}}, false,
             [this, score](const platform::GameBackendCloudResult* result) {
                 // Any reply lets the score go on to the leaderboard, as its content is not
                 // examined; a failed call stops it.
                 if (!result) return;
                 engine::Log::Info("Updated");
                 PostScoreToLeaderboard(score);
             });
}

void PlayfabGameController::PostScoreToLeaderboard(int score) {
    auto* backend = Backend();
    if (!backend) return;
    // The statistic's name must equal LeaderboardManager::kStatistic, or the panel would list a
    // different one.
    backend->UpdatePlayerStatistics(
        {{"PlayerScore", score}}, [] { engine::Log::Info("Score posted to leaderboard: PlayerScore"); },
        [](const platform::GameBackendError& error) {
            engine::Log::Info("Failed to post score to leaderboard: " + error.errorReport);
        });
}

// The name is asked over whichever sat panel opened first, so it is the one the player sees and taps.
void PlayfabGameController::OpenSatPanel(const engine::Ref<engine::GameObject>& panel) {
    ShowPanel(panel);
    // Hiding the card here also ends the greeting, as Update finds it inactive.
    ShowPanel(EarnSatPanel, false);
    if (!needsName_) return;
    ShowPanel(UserNamePanel);
    if (engine::GameObject* names = UserNamePanel.get()) names->transform().SetAsLastSibling();
}

void PlayfabGameController::OpenWithdrawPanel() {
    OpenSatPanel(WithdrawPanel);
    OnOpenWithdrawPanel();
}

void PlayfabGameController::OnOpenWithdrawPanel() {
    // Each opening restarts the running total from satsRedeemed, and payments made while the panel
    // is up add to it. It must precede UpdateBar, whose label reads the total.
    totalSatoshiRedeemed = satsRedeemed;
    UpdateBar();
}

void PlayfabGameController::UpdateBar() {
    // The bar uses satsRedeemed and the label totalSatoshiRedeemed, which agree because the caller
    // has just copied one to the other: 50 of 200 gives 0.25 and "50/200". The floor of 1 prevents
    // division by zero when the limit is 0.
    if (engine::Slider* bar = FillSlider.get())
        bar->SetValue(static_cast<float>(satsRedeemed) / static_cast<float>(std::max(1, satsRedeemedValue)));
    if (engine::Text* label = FillText.get())
        label->text = std::to_string(totalSatoshiRedeemed) + "/" + std::to_string(satsRedeemedValue);
}

// These three panels need no figures prepared on opening, unlike the withdraw panel, so the shared
// step is all they run.
void PlayfabGameController::OpenLuckyWheelPanel() { OpenSatPanel(LuckyWheelPanel); }
void PlayfabGameController::OpenSharePanel() { OpenSatPanel(SharePanel); }
void PlayfabGameController::OpenLeaderboardPanel() { OpenSatPanel(LeaderboardPanel); }
