/*
 * Runs a browser login as an OAuth 2 authorisation code flow with PKCE. StartLogin stores a fresh
 * verifier, state and redirect address, then opens the browser. The answer comes back through the
 * loopback listener polled in Update or the deep link handler set in Awake, possibly in a new run
 * of the game. Both ways lead to ContinueLogin, which matches address and state, uses up the
 * stored pair and calls the cloud function; OnUserData then fills the fields and labels.
 */
#include "backend/ZBDLoginController.h"

#include "backend/FireBaseDatabaseController.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/GameBackend.h"
#include "platform/Preferences.h"
#include "platform/ProtectedStorage.h"
#include "platform/RedirectListener.h"
#include "platform/SystemServices.h"

using nlohmann::json;

BW_REGISTER_COMPONENT(ZBDLoginController, "ZBDLoginController") {
    r.Field("baseUrl", &ZBDLoginController::baseUrl);
    r.Field("clientId", &ZBDLoginController::clientId);
    r.Field("redirectUrl", &ZBDLoginController::redirectUrl);
    r.Field("emailText", &ZBDLoginController::emailText);
    r.Field("GamerTagText", &ZBDLoginController::GamerTagText);
    r.Field("WannaUseFirebase", &ZBDLoginController::WannaUseFirebase);
    r.Operation("LoginViaBrowser", &ZBDLoginController::LoginViaBrowser);
    r.Operation("StartLogin", &ZBDLoginController::StartLogin);
}

namespace {

constexpr const char* kLoopback = "http://127.0.0.1/";

// Query escaping for the redirect address inside the authorisation address.
std::string EscapeQuery(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would be invalid for isalnum and would index outside the
    // hex table. ":" is 0x3A and becomes "%3A".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

} // namespace

// type and success are taken only when they have the expected JSON type, otherwise the defaults
// stay: a success sent as the text "true" counts as false.
ZBDLoginController::RootObject ZBDLoginController::RootObject::From(const json& result) {
    RootObject root;
    if (!result.is_object()) return root;
    if (result.contains("type") && result["type"].is_string()) root.type = result["type"];
    if (result.contains("success") && result["success"].is_boolean()) root.success = result["success"];
    if (result.contains("data") && result["data"].is_object()) {
        root.data.email = result["data"].value("email", std::string());
        root.data.gamertag = result["data"].value("gamertag", std::string());
    }
    return root;
}

ZBDLoginController* ZBDLoginController::instance() { return engine::World::Current().Instance<ZBDLoginController>(); }

void ZBDLoginController::Awake() {
    // A duplicate leaves before it sets the deep link handler, so links keep going to the first
    // controller.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(*this);
        return;
    }
    world().DontDestroyOnLoad(gameObject());
    auto* system = world().Service<platform::SystemServices>();
    // Without this service there are no deep links, but loopback redirects still arrive through
    // Update.
    if (!system) return;
    // The service keeps the handler and may call it after this component is gone, so it holds a
    // ref and tests it.
    auto self = ref<ZBDLoginController>();
    system->SetDeepLinkHandler([self](const std::string& url) {
        if (self) self->onDeepLinkActivated(url);
    });
    // Started cold through the link: finish that login now.
    if (const std::string launch = system->LaunchDeepLink(); !launch.empty()) onDeepLinkActivated(launch);
}

// A second controller (the home screen opened again) goes without touching the login in progress.
void ZBDLoginController::OnDestroy() {
    if (instance() != this) return;
    world().ClearInstance(*this);
    if (auto* listener = world().Service<platform::RedirectListener>()) listener->Stop();
}

void ZBDLoginController::Update() {
    auto* listener = world().Service<platform::RedirectListener>();
    // Polls only while a login started in this run is open. If one batch holds two redirects and
    // the first completes the login, the second finds no stored state and is dropped.
    if (!listener || activeRedirect_.empty()) return;
    for (const auto& url : listener->TakeArrived()) onDeepLinkActivated(url);
}

void ZBDLoginController::LoginViaBrowser() { StartLogin(); }

// Turns standard Base64 into the URL form without padding that PKCE uses: "a+b/c=" becomes
// "a-b_c".
std::string ZBDLoginController::URLEncode(std::string base64) {
    std::string out;
    for (char c : base64) {
        if (c == '+') out += '-';
        else if (c == '/') out += '_';
        else if (c != '=') out += c;
    }
    return out;
}

// A real digest has 32 bytes, so an empty result can only mean failure; GeneratePKCE relies on
// that.
platform::Bytes ZBDLoginController::Sha256(const std::string& text) {
    return platform::Sha256(text).value_or(platform::Bytes{});
}

std::optional<std::pair<std::string, std::string>> ZBDLoginController::GeneratePKCE() {
    auto* random = world().Service<platform::SecureRandom>();
    auto bytes = random ? random->RandomBytes(32) : std::nullopt;
    if (!bytes) return std::nullopt; // no secure randomness, no login
    // 32 bytes give 44 Base64 characters with one "=", so the verifier has 43, the shortest length
    // PKCE allows.
    const std::string verifier = URLEncode(platform::Base64Encode(*bytes));
    // The challenge hashes the verifier's text, not the random bytes behind it, because the text
    // is what the server gets to hash later.
    const platform::Bytes digest = Sha256(verifier);
    if (digest.empty()) return std::nullopt;
    return std::make_pair(verifier, URLEncode(platform::Base64Encode(digest)));
}

// A loopback redirect gets a free port of this machine for this login (RFC 8252 7.3).
std::string ZBDLoginController::RedirectForThisLogin() {
    // A prefix test: an address of another form, such as the game's own link, is used unchanged
    // and needs no listener.
    if (redirectUrl.rfind(kLoopback, 0) != 0) return redirectUrl;
    auto* listener = world().Service<platform::RedirectListener>();
    const std::string path = "/" + redirectUrl.substr(std::string(kLoopback).size());
    const int port = listener ? listener->Listen(path) : 0;
    if (port <= 0) return {};
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string ZBDLoginController::AuthorisationAddress(const std::string& redirect, const std::string& challenge,
                                                     const std::string& state) const {
    // baseUrl has to end with "/". Only the redirect is escaped: the challenge is already in URL
    // form and a GUID needs no escaping, but clientId must hold only characters that may stand in
    // a query.
    return baseUrl + "v0/oauth2/authorize?redirect_uri=" + EscapeQuery(redirect) + "&scope=user&client_id=" + clientId +
           "&response_type=code&code_challenge=" + challenge + "&code_challenge_method=S256&state=" + state;
}

void ZBDLoginController::StartLogin() {
    auto pkce = GeneratePKCE();
    auto* random = world().Service<platform::SecureRandom>();
    auto state = random ? random->Guid() : std::nullopt;
    auto* secrets = world().Service<platform::ProtectedStorage>();
    auto* prefs = world().Service<platform::Preferences>();
    const std::string redirect = RedirectForThisLogin();
    // Checked before the first write, so a start that fails here leaves the stored values of an
    // earlier login as they were.
    if (!pkce || !state || !secrets || !prefs || redirect.empty()) {
        engine::Log::Warning("The ZEBEDEE login cannot start on this device.");
        return;
    }
    // Stored before the browser opens, since the answer may reach a new process. A second start
    // overwrites these values, so only the latest login can be completed.
    secrets->Set("verifier", pkce->first);
    prefs->SetString("state", *state);
    // A cold start through the link must know which address this login named.
    prefs->SetString("zbdRedirect", redirect);
    activeRedirect_ = redirect;
    const std::string address = AuthorisationAddress(redirect, pkce->second, *state);
    engine::Log::Info("zbdOauthUrl:" + address);
    if (auto* system = world().Service<platform::SystemServices>()) system->OpenUrl(address);
}

// Where the value of the query member "name" starts at or after "from" (the
// name must start a member, not end another one: "xcode="), and its length.
std::optional<std::pair<std::size_t, std::size_t>> ZBDLoginController::FindParam(const std::string& url,
                                                                                 const std::string& name,
                                                                                 std::size_t from) {
    const std::string key = name + "=";
    if (url.size() < 6) return std::nullopt;
    std::size_t at = url.find(key, std::max<std::size_t>(from, 5));
    while (at != std::string::npos && url[at - 1] != '?' && url[at - 1] != '&') at = url.find(key, at + 1);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t value = at + key.size();
    const std::size_t end = url.find('&', value);
    return std::make_pair(value, (end == std::string::npos ? url.size() : end) - value);
}

// None means the member is absent; a member with no value gives an empty string. The value is
// returned as it stands in the address, without percent-decoding.
std::optional<std::string> ZBDLoginController::getParam(const std::string& url, const std::string& name) {
    const auto found = FindParam(url, name, 0);
    if (!found) return std::nullopt;
    return url.substr(found->first, found->second);
}

// Every "code" member loses its value, wherever the same text also stands.
std::string ZBDLoginController::WithoutCode(const std::string& url) {
    static const std::string removed = "(removed)";
    std::string out = url;
    for (auto found = FindParam(out, "code", 0); found; found = FindParam(out, "code", found->first + 1)) {
        if (found->second == 0) continue;
        out.replace(found->first, found->second, removed);
    }
    return out;
}

void ZBDLoginController::onDeepLinkActivated(const std::string& url) {
    engine::Log::Info("deep link url " + WithoutCode(url));
    ContinueLogin(url);
}

// The stored pair serves one redirect only: both are cleared as they are read.
std::optional<std::string> ZBDLoginController::TakeStoredVerifierAndState(std::string& state) {
    auto* secrets = world().Service<platform::ProtectedStorage>();
    auto* prefs = world().Service<platform::Preferences>();
    if (!secrets || !prefs) return std::nullopt;
    state = prefs->GetString("state");
    auto verifier = secrets->Get("verifier");
    prefs->DeleteKey("state");
    prefs->DeleteKey("zbdRedirect");
    secrets->Remove("verifier");
    // Both halves are needed. The clearing has already happened, so an incomplete pair is not left
    // for a later redirect.
    if (state.empty() || !verifier) return std::nullopt;
    return verifier;
}

void ZBDLoginController::ContinueLogin(const std::string& url) {
    auto* prefs = world().Service<platform::Preferences>();
    std::string redirect = activeRedirect_;
    // After a cold start the member is empty, so the address stored by StartLogin is used, or the
    // configured one if none was stored.
    if (redirect.empty() && prefs) redirect = prefs->GetString("zbdRedirect", redirectUrl);
    engine::Log::Info("redirect url: " + redirect + " received: " + WithoutCode(url));
    if (redirect.empty() || url.find(redirect) == std::string::npos) return;
    const auto code = getParam(url, "code");
    const auto returnedState = getParam(url, "state");
    std::string storedState;
    // Nothing stored, or another login's state: this redirect is not ours.
    if (prefs && prefs->GetString("state").empty()) return;
    if (!returnedState || (prefs && *returnedState != prefs->GetString("state"))) return;
    // Taken only after the state has matched, so a foreign or outdated redirect does not use up
    // the pair of a login still waiting.
    auto verifier = TakeStoredVerifierAndState(storedState);
    if (!verifier) return;
    // Ends the polling in Update before the cloud call, whatever that call will answer.
    activeRedirect_.clear();
    if (auto* listener = world().Service<platform::RedirectListener>()) listener->Stop();
    nlohmann::ordered_json parameter;
    parameter["client_id"] = clientId;
    parameter["code_verifier"] = *verifier;
    parameter["grant_type"] = "authorization_code";
    // OAuth requires the same redirect address here as in the authorisation request, including the
    // port picked for this login.
    parameter["redirect_uri"] = redirect;
    // A redirect without a code is still passed on, with null in its place; the stored pair is
    // used up by then.
    parameter["code"] = code ? json(*code) : json(nullptr);
    auto* backend = world().Service<platform::GameBackend>();
    if (!backend) return;
    // The reply may come after this component is destroyed, so the callback tests a ref instead of
    // holding a plain pointer.
    auto self = ref<ZBDLoginController>();
    backend->ExecuteCloudFunction(
        "getUserData", json::parse(parameter.dump()), true,
        [self](const platform::GameBackendCloudResult& result) {
            if (self) self->OnUserData(result.functionResult);
        },
        [](const platform::GameBackendError& error) {
            engine::Log::Warning("Failed to execute cloud script. Error: " + error.errorReport);
        });
}

// Linked only when the service says so and names a gamertag.
void ZBDLoginController::OnUserData(const json& result) {
    engine::Log::Info(result.dump());
    const RootObject root = RootObject::From(result);
    // A refusal returns before any field is set, so the values of an earlier link stay.
    if (!root.success || root.data.gamertag.empty()) {
        engine::Log::Warning("ZEBEDEE did not link: " + result.value("message", std::string("no gamertag")));
        return;
    }
    LoggedIn = true;
    zbdTag = root.data.gamertag;
    zbdEmail = root.data.email;
    engine::Log::Info("zbdTag: " + zbdTag + ", zbdEmail: " + zbdEmail);
    if (engine::Text* label = emailText.get()) label->text = zbdEmail;
    if (engine::Text* label = GamerTagText.get()) label->text = zbdTag;
    // Comes last, when the fields and labels already hold the new account.
    if (WannaUseFirebase)
        if (auto* uploader = FireBaseDatabaseController::instance()) uploader->PostToDatabase();
}
