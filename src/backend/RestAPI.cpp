/*
 * Talks to the backend and carries its answers into the preferences and onto the screen. Start
 * runs ScreenStart, which resets the screen's state, fetches the server time and may schedule an
 * automatic login. Requests made here go through Send, and their reply handlers hold a ref, so an
 * answer that arrives after the component is destroyed is dropped. For scores, postScoresLevels
 * queues the pending report; once it is credited, GetUpdatedScore fetches the new total, stores it
 * and updates the counter.
 */
#include "backend/RestAPI.h"

#include <algorithm>
#include <cstdint>

#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"
#include "backend/FormMarks.h"
#include "backend/JsonRecord.h"
#include "backend/LoginSecrets.h"
#include "backend/PendingScoreReport.h"
#include "backend/ScoreOutbox.h"
#include "backend/ScoreSigner.h"
#include "engine/ComponentRegistry.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "level/GUICounter.h"
#include "platform/Preferences.h"
#include "platform/SystemServices.h"

RestAPI* RestAPI::Instance() { return engine::World::Current().Instance<RestAPI>(); }

void RestAPI::Awake() {
    // A duplicate returns before it subscribes below, so the outbox's event is forwarded by the
    // registered instance alone.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(*this);
        return;
    }
    // A path set on the component wins over the configured one.
    if (basePath.empty()) basePath = BackendSettings::Load(world()).basePath;
    ScoreOutbox::Ensure(world()).onAccountBlocked.Subscribe(*this, [this] { onAccountBlocked.Invoke(); });
}

void RestAPI::Start() { ScreenStart(); }

void RestAPI::ScreenStart() {
    auto* preferences = world().Service<platform::Preferences>();
    // This entry and the withdraw choice are reset at every start, so a choice made on an earlier
    // screen does not carry over.
    if (preferences) preferences->DeleteKey("symbol");
    userChoiceForWithdraw = "COINBASE";
    // Without preferences the player counts as signed out.
    const bool signedIn = preferences && preferences->GetInt("signin", 0) == 1;
    if (world().activeSceneName() == "map") {
        ShowSignedInButtons(signedIn);
        FormMarks::Show(logOutBtn, signedIn);
        if (!signedIn) FormMarks::Show(CashOutPanel, false);
    }
    fetchServerTimeToSaveInPrefs();
    AutomaticReLogin();
}

// A signed-in e-mail account logs in again at every start of the screen.
void RestAPI::AutomaticReLogin() {
    auto* preferences = world().Service<platform::Preferences>();
    if (!preferences || preferences->GetInt("registerwithus", 0) != 1) return;
    // ScreenStart calls this after ShowSignedInButtons, so in the map scene the test sees the
    // button as that call left it. A missing or hidden button means no automatic login.
    if (!cashoutButtonTopBar || !cashoutButtonTopBar->activeSelf()) return;
    // The login goes out after 2 s and callGetScores waits 2 s more, so the total is requested
    // about 4 s after the start, which gives the login time to finish.
    Invoke(
        [this] {
            loginWithUs();
            callGetScores();
        },
        2.f);
}

void RestAPI::Update() {
    auto* preferences = world().Service<platform::Preferences>();
    // Read in every frame, so the button follows a sign-in or sign-out without being told of it.
    if (inAppButton) FormMarks::Show(inAppButton, preferences && preferences->GetInt("signin", 0) == 1);
    WithdrawFrame();
}

void RestAPI::OnDestroy() { world().ClearInstance(*this); }

// Builds the request, remembers it in currentRequest and sends it. The token is read at each call,
// so a request made after a new login carries the new token. An unauthenticated call passes no
// token at all, while an authenticated one without a stored token passes an empty string. A later
// call overwrites currentRequest even if the earlier one is still unanswered.
platform::HttpPromise RestAPI::Send(platform::HttpMethod method, const std::string& path, std::string body,
                                    bool authenticated, bool errorStatusAsReply) {
    const std::string token = authenticated ? LoginSecrets::Token(world()) : std::string{};
    currentRequest = BackendRequest::Build(method, basePath, path, std::move(body), authenticated ? &token : nullptr,
                                           errorStatusAsReply);
    auto* http = world().Service<platform::HttpClient>();
    if (!http) {
        // Without a network service the call fails like an unreachable server.
        platform::HttpCompletion completion;
        completion.Fail({0, "no HTTP client", {}});
        return completion.Promise();
    }
    return http->Send(currentRequest);
}

// Asks without a token, so it also works while signed out. A failed request leaves the date stored
// earlier in place.
void RestAPI::fetchServerTimeToSaveInPrefs() {
    auto self = ref<RestAPI>();
    Send(platform::HttpMethod::Get, "time", {}, false, false)
        .Then([self](const platform::HttpResponse& reply) {
            if (auto* api = self.get()) api->StoreServerDate(reply.body);
        })
        .Catch([](const platform::HttpError& failure) { engine::Log::Info(failure.body); });
}

void RestAPI::StoreServerDate(const std::string& text) {
    auto* preferences = world().Service<platform::Preferences>();
    if (!preferences) return;
    // The day is whatever stands before the first space. A text without a space is stored whole,
    // because find then returns npos and substr takes everything.
    preferences->SetString("TODAY_DATE", text.substr(0, text.find(' ')));
    preferences->SetString("TODAY_DATE_TIME", text);
}

void RestAPI::postScoresLevels() {
    // The report may be credited after this component is gone, so the callback goes through a ref.
    // The total is fetched on credit rather than right after sending, since the backend's total
    // need not include the report before then.
    auto self = ref<RestAPI>();
    // Kept even when nothing was signed, so the field always shows the latest attempt.
    signatureForScore = PendingScoreReport::Send(world(), basePath, [self] {
        if (auto* api = self.get()) api->GetUpdatedScore();
    });
}

// Signs with the same configured key as PendingScoreReport, so the same text gives the same
// signature in both places.
std::string RestAPI::getHMACBase64Text(const std::string& text) const {
    return ScoreSigner::getHMACBase64Text(BackendSettings::Load(world()).signingKey, text);
}

void RestAPI::sendScoretoServer() {
    PendingScoreReport::Set(world(), 50000, "testing_post_scores");
    postScoresLevels();
}

void RestAPI::GetUpdatedScore() {
    auto self = ref<RestAPI>();
    Send(platform::HttpMethod::Get, "user/scores?gameId=5", {}, true, false)
        .Then([self](const platform::HttpResponse& reply) {
            auto* api = self.get();
            if (!api) return;
            auto total = backend::FromBody<getTotalScores>(reply.body);
            // A reply that cannot be read as a total is only logged; the stored coins and the
            // counter keep their values.
            if (!total.ok()) return engine::Log::Info(reply.body);
            if (auto* preferences = api->world().Service<platform::Preferences>()) {
                // The coin counter is 32-bit; a larger total shows as the most it can hold.
                const std::int64_t score = total.value().score;
                if (score > INT32_MAX) engine::Log::Warning("the coin total is larger than the counter can show");
                // Clamping comes before the narrowing cast: a score of 3000000000 is stored as
                // 2147483647 instead of wrapping to a negative number.
                preferences->SetInt("coins", static_cast<int>(std::clamp<std::int64_t>(score, INT32_MIN, INT32_MAX)));
                preferences->Save();
            }
            ShowCoins(api->world(), total.value().score);
        })
        .Catch([](const platform::HttpError& failure) { engine::Log::Info(failure.body); });
}

// The coin counters on screen show the total the backend keeps (they write "coins" themselves).
void RestAPI::ShowCoins(engine::World& world, int coins) {
    // The search ends at the first counter whose saveName is "coins"; counters that show other
    // values are passed over.
    for (auto* counter : world.FindObjectsOfType<GUICounter>(true))
        if (counter->saveName == "coins") return counter->SetValue(coins);
}

void RestAPI::callGetScores() {
    // A fixed delay, not a wait for completion: a request started just before gets two seconds to
    // finish, and the total is fetched whether or not it has.
    Invoke([this] { GetUpdatedScore(); }, 2.0f);
}

void RestAPI::OpenURL(std::string url) {
    if (auto* system = world().Service<platform::SystemServices>()) system->OpenUrl(url);
}

// The strings are the registered names and do not follow the C++ members, so renaming a member
// should leave its string alone wherever data refers to it by that name.
BW_REGISTER_COMPONENT(RestAPI, "RestAPI") {
    r.Field("basePath", &RestAPI::basePath);
    r.Field("emailForRegisterIF", &RestAPI::emailForRegisterIF);
    r.Field("pwdForRegisterIF", &RestAPI::pwdForRegisterIF);
    r.Field("conPwdForRegisterIF", &RestAPI::conPwdForRegisterIF);
    r.Field("reffForRegisterIF", &RestAPI::reffForRegisterIF);
    r.Field("EmptyFieldforRegister1", &RestAPI::EmptyFieldforRegister1);
    r.Field("EmptyFieldforRegister2", &RestAPI::EmptyFieldforRegister2);
    r.Field("EmptyFieldforRegister3", &RestAPI::EmptyFieldforRegister3);
    r.Field("EmptyFieldforRegister4", &RestAPI::EmptyFieldforRegister4);
    r.Field("emailForLoginIF", &RestAPI::emailForLoginIF);
    r.Field("pwdForLoginIF", &RestAPI::pwdForLoginIF);
    r.Field("EmptyFieldforLogin1", &RestAPI::EmptyFieldforLogin1);
    r.Field("EmptyFieldforLogin2", &RestAPI::EmptyFieldforLogin2);
    r.Field("successfull", &RestAPI::successfull);
    r.Field("RegisterWithUsPanel", &RestAPI::RegisterWithUsPanel);
    r.Field("logInPanel", &RestAPI::logInPanel);
    r.Field("menuHeadPanel", &RestAPI::menuHeadPanel);
    r.Field("loginButtonTopBar", &RestAPI::loginButtonTopBar);
    r.Field("loginButtonSettings", &RestAPI::loginButtonSettings);
    r.Field("logOutBtn", &RestAPI::logOutBtn);
    r.Field("cashoutButtonTopBar", &RestAPI::cashoutButtonTopBar);
    r.Field("inAppButton", &RestAPI::inAppButton);
    r.Field("debugText", &RestAPI::debugText);
    r.Field("NoReferralHistoryFoundText", &RestAPI::NoReferralHistoryFoundText);
    r.Operation("GetReferralInvites", &RestAPI::GetReferralInvites);
    r.Operation("GetReferralInvitesNoti", &RestAPI::GetReferralInvitesNoti);
    r.Operation("GetReferralHistory", &RestAPI::GetReferralHistory);
    r.Operation("registerWithUs", &RestAPI::registerWithUs);
    r.Operation("loginWithUs", &RestAPI::loginWithUs);
    r.Operation("loginWithGoogle", &RestAPI::loginWithGoogle);
    r.Operation("SignOutWithUs", &RestAPI::SignOutWithUs);
    r.Operation("SignOutFromGoogle", &RestAPI::SignOutFromGoogle);
    r.Operation("hideSuccess", &RestAPI::hideSuccess);
    r.Operation("clearallInputsforRegister", &RestAPI::clearallInputsforRegister);
    r.Operation("clearallInputsforLogin", &RestAPI::clearallInputsforLogin);
    r.Operation("fetchServerTimeToSaveInPrefs", &RestAPI::fetchServerTimeToSaveInPrefs);
    r.Operation("postScoresLevels", &RestAPI::postScoresLevels);
    r.Operation("sendScoretoServer", &RestAPI::sendScoretoServer);
    r.Operation("GetUpdatedScore", &RestAPI::GetUpdatedScore);
    r.Operation("callGetScores", &RestAPI::callGetScores);
    r.Operation("OpenURL", &RestAPI::OpenURL);
    // The withdraw form adds its own entries through the same registrar, so they become part of
    // this component too.
    RestAPI::DescribeWithdrawForm(r);
}
