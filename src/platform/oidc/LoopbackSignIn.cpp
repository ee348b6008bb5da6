/*
 * Runs one browser sign-in at a time as a state machine. Authenticate queues the caller and starts
 * from Idle; HTTP replies carry Discovery and Exchange forward, while Poll picks up the browser's
 * answer. Poll must keep being called, because the redirect, the time limit and answers from a
 * kept identity are handled there. Success and failure both end in Finish, which returns to Idle
 * and calls everyone waiting. The verifier, state, nonce and redirect tie the requests and answers
 * of one sign-in together. The vendor calls stand apart, with their own player id and access
 * token.
 */
#include "platform/oidc/LoopbackSignIn.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// Serves both the query string and the POST body. Only values are encoded, so names must be plain;
// fields code=x and client_id=y give "code=x&client_id=y".
std::string Form(std::initializer_list<std::pair<const char*, std::string>> fields) {
    std::string out;
    for (const auto& [name, value] : fields)
        out += (out.empty() ? "" : "&") + std::string(name) + "=" + platform::PercentEncoded(value);
    return out;
}

// A missing member, a non-string and a document that failed to parse all read as empty, so callers
// need just one check.
std::string TextMember(const nlohmann::json& object, const char* name) {
    auto member = object.is_object() ? object.find(name) : object.end();
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string{};
}

// The claims of a token, read without checking it: the backend checks it; here it only names the account.
nlohmann::json ClaimsOf(const std::string& token) {
    // For "aa.bb.cc" the dots are at 2 and 5, so the payload is the 2 characters from 3, "bb".
    // Fewer than two dots give a null value, which TextMember reads as empty.
    const auto first = token.find('.');
    const auto second = first == std::string::npos ? first : token.find('.', first + 1);
    if (second == std::string::npos) return {};
    auto payload = Base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1));
    return payload ? nlohmann::json::parse(ToString(*payload), nullptr, false) : nlohmann::json{};
}

GamesSignInResult Failure(std::string error) {
    GamesSignInResult result;
    result.status = SignInStatus::Failed;
    result.error = std::move(error);
    return result;
}

} // namespace

LoopbackSignIn::LoopbackSignIn(std::shared_ptr<HttpClient> http, std::shared_ptr<SystemServices> system,
                               std::shared_ptr<SecureRandom> random, std::string identityBase)
    : http_(std::move(http)),
      system_(std::move(system)),
      random_(std::move(random)),
      identityBase_(std::move(identityBase)) {}

// An empty id keeps the one already set, at first the built-in default.
void LoopbackSignIn::Configure(const GamesSignInConfig& config) {
    if (!config.webClientId.empty()) clientId_ = config.webClientId;
}

// A kept identity is used while its token has a minute left; after that the browser is asked again.
bool LoopbackSignIn::StillSignedIn() const {
    if (signedIn_.status != SignInStatus::Success) return false;
    const nlohmann::json claims = ClaimsOf(signedIn_.idToken);
    auto expires = claims.is_object() ? claims.find("exp") : claims.end();
    // Without a numeric expiry the token's age is unknown, so it is not reused.
    if (expires == claims.end() || !expires->is_number()) return false;
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // With now at 1000, an expiry of 1061 still counts and 1060 does not.
    return expires->get<std::int64_t>() > now + 60;
}

void LoopbackSignIn::Authenticate(std::function<void(const GamesSignInResult&)> onResult) {
    // A kept identity is not delivered from inside this call: the answer and its callback are
    // queued at the same index for the next Poll.
    if (StillSignedIn()) {
        toDeliver_.push_back(signedIn_);
        waiting_.push_back(std::move(onResult));
        return;
    }
    // Queued before Begin, which can fail at once and call back through Finish. A caller arriving
    // during a running sign-in just joins the queue and shares its result.
    waiting_.push_back(std::move(onResult));
    if (phase_ == Phase::Idle) Begin();
}

// Forgets the identity only; the vendor's player and access token stay until SignOut.
void LoopbackSignIn::SignOutOfGames() { signedIn_ = {}; }

void LoopbackSignIn::Begin() {
    auto verifier = random_->RandomBytes(32);
    auto state = random_->RandomBytes(16);
    auto nonce = random_->RandomBytes(16);
    if (!verifier || !state || !nonce) return Finish(Failure("no secure random numbers"));
    verifier_ = Base64UrlEncode(*verifier);
    state_ = Base64UrlEncode(*state);
    nonce_ = Base64UrlEncode(*nonce);
    // The predicate holds its own copy of the state, so a request to the callback path without
    // this sign-in's value is not taken as the answer.
    const int port = listener_.Listen("/callback", [state = state_](const LoopbackRedirectListener::Query& query) {
        const auto found = query.find("state");
        return found != query.end() && found->second == state;
    });
    // Kept as one string because the code exchange must repeat exactly the redirect sent to the
    // authorisation page.
    redirect_ = port > 0 ? "http://127.0.0.1:" + std::to_string(port) + "/callback" : std::string();
    if (redirect_.empty()) return Finish(Failure("no loopback port to receive the sign-in"));
    phase_ = Phase::Discovery;
    // The clock starts before discovery, so time spent there is taken from the browser's share.
    giveUpAt_ = std::chrono::steady_clock::now() + kBrowserWait;
    http_->Send(HttpRequest::Get(identityBase_ + "/.well-known/openid-configuration"))
        .Then([this](const HttpResponse& reply) {
            auto document = nlohmann::json::parse(reply.body, nullptr, false);
            tokenEndpoint_ = TextMember(document, "token_endpoint");
            const std::string authorization = TextMember(document, "authorization_endpoint");
            // The issuer is compared as plain text: a final "/" on one side alone is enough to
            // refuse the document.
            if (TextMember(document, "issuer") != identityBase_ || authorization.empty() || tokenEndpoint_.empty())
                return Finish(Failure("the identity provider's discovery document is not usable"));
            OpenAuthorisationPage(authorization);
        })
        .Catch(
            [this](const HttpError& failure) { Finish(Failure("identity provider unreachable: " + failure.error)); });
}

void LoopbackSignIn::OpenAuthorisationPage(const std::string& authorizationEndpoint) {
    // The hash covers the verifier's 43-character Base64url text, not the 32 random bytes, since
    // that text is what Exchange sends for comparison.
    auto challenge = Sha256(verifier_);
    if (!challenge) return Finish(Failure("no SHA-256"));
    const std::string url = authorizationEndpoint + "?" +
                            Form({{"response_type", "code"},
                                  {"client_id", clientId_},
                                  {"redirect_uri", redirect_},
                                  {"scope", "openid email"},
                                  {"state", state_},
                                  {"nonce", nonce_},
                                  {"code_challenge", Base64UrlEncode(*challenge)},
                                  {"code_challenge_method", "S256"}});
    // Set before the browser opens: if that fails, Finish puts the phase back to Idle, and setting
    // it afterwards would undo that.
    phase_ = Phase::Browser;
    if (!system_ || !system_->OpenUrl(url)) Finish(Failure("no browser could open the sign-in page"));
}

void LoopbackSignIn::Poll() {
    if (phase_ == Phase::Idle) {
        // Answers kept for callers that asked while already signed in.
        auto results = std::move(toDeliver_);
        // Both lists are emptied before the calls, so a callback that asks again queues for the
        // next Poll instead of changing the lists being walked.
        auto callbacks = std::move(waiting_);
        toDeliver_.clear(), waiting_.clear();
        for (std::size_t i = 0; i < callbacks.size() && i < results.size(); ++i) callbacks[i](results[i]);
        return;
    }
    if (phase_ != Phase::Browser) return;
    if (auto answers = listener_.TakeArrivals(); !answers.empty()) {
        listener_.Stop(); // the first answer with the state is the one; the listener is gone after it
        return OnAnswer(answers.front().query);
    }
    // Checked after the arrivals, so an answer already received still counts when the time has
    // just run out.
    if (std::chrono::steady_clock::now() > giveUpAt_) {
        listener_.Stop();
        Finish(Failure("the sign-in in the browser took too long"));
    }
}

void LoopbackSignIn::OnAnswer(const LoopbackRedirectListener::Query& answer) {
    auto value = [&](const char* name) {
        auto found = answer.find(name);
        return found == answer.end() ? std::string{} : found->second;
    };
    // A refusal is handled first, as such an answer normally has no code and would otherwise get a
    // less useful message.
    if (!value("error").empty()) return Finish(Failure("sign-in refused: " + value("error")));
    // RFC 9207: the answer names its issuer, so a code from another provider is never sent to ours.
    if (!value("iss").empty() && value("iss") != identityBase_)
        return Finish(Failure("the answer came from another issuer"));
    if (value("code").empty()) return Finish(Failure("the answer carries no code"));
    Exchange(value("code"));
}

void LoopbackSignIn::Exchange(const std::string& code) {
    HttpRequest request = HttpRequest::Post(tokenEndpoint_, Form({{"grant_type", "authorization_code"},
                                                                  {"code", code},
                                                                  {"redirect_uri", redirect_},
                                                                  {"client_id", clientId_},
                                                                  {"code_verifier", verifier_}}));
    request.Header("Content-Type", "application/x-www-form-urlencoded");
    // Leaving Browser makes Poll ignore the listener and the time limit from here on.
    phase_ = Phase::Exchange; // one exchange per sign-in
    http_->Send(std::move(request))
        .Then([this](const HttpResponse& reply) { OnTokenReply(reply.body); })
        .Catch([this](const HttpError& failure) { Finish(Failure("the code exchange failed: " + failure.body)); });
}

void LoopbackSignIn::OnTokenReply(const std::string& body) {
    auto reply = nlohmann::json::parse(body, nullptr, false);
    const std::string idToken = TextMember(reply, "id_token");
    const nlohmann::json claims = ClaimsOf(idToken);
    // The nonce ties the token to this sign-in; one issued for an earlier attempt carries another
    // value and is refused.
    if (idToken.empty() || TextMember(claims, "nonce") != nonce_)
        return Finish(Failure("the identity token is not ours"));
    GamesSignInResult result;
    result.status = SignInStatus::Success;
    result.email = TextMember(claims, "email");
    result.idToken = idToken;
    // Without an "@", find gives npos and the whole text becomes the name.
    result.displayName = result.email.substr(0, result.email.find('@'));
    // Stored before Finish, so a callback that calls Authenticate again already finds the kept
    // identity.
    signedIn_ = result;
    Finish(std::move(result));
}

void LoopbackSignIn::Finish(GamesSignInResult result) {
    // All state is reset before the callbacks run, because one of them may start a new sign-in
    // right away.
    phase_ = Phase::Idle;
    listener_.Stop();
    verifier_.clear();
    redirect_.clear();
    auto callbacks = std::move(waiting_);
    waiting_.clear();
    toDeliver_.clear();
    for (auto& callback : callbacks) callback(result);
}

void LoopbackSignIn::SignInAnonymously(OnSignedIn onSuccess, OnAuthFailure onFailure) {
    CallVendor("/vendor/anonymous", "{}", std::move(onSuccess), std::move(onFailure));
}

void LoopbackSignIn::SignInWithGoogle(const std::string& idToken, OnSignedIn onSuccess, OnAuthFailure onFailure) {
    CallVendor("/vendor/google", nlohmann::json{{"idToken", idToken}}.dump(), std::move(onSuccess),
               std::move(onFailure));
}

void LoopbackSignIn::LinkWithGoogle(const std::string& idToken, OnSignedIn onSuccess, OnAuthFailure onFailure) {
    // Sends the current session's token beside the identity token; it is empty if no vendor reply
    // has supplied one.
    CallVendor("/vendor/link", nlohmann::json{{"idToken", idToken}, {"accessToken", accessToken_}}.dump(),
               std::move(onSuccess), std::move(onFailure));
}

void LoopbackSignIn::CallVendor(const std::string& path, const std::string& body, OnSignedIn onSuccess,
                                OnAuthFailure onFailure) {
    // onFailure is copied into both handlers, since an unusable reply and a failed request each
    // need it.
    http_->Send(HttpRequest::Post(identityBase_ + path).JsonBody(body))
        .Then([this, onSuccess, onFailure](const HttpResponse& reply) {
            auto parsed = nlohmann::json::parse(reply.body, nullptr, false);
            if (TextMember(parsed, "playerId").empty()) return onFailure({reply.status, "unreadable reply"});
            playerId_ = TextMember(parsed, "playerId");
            // A reply without an access token keeps the earlier one. Both fields are set before
            // onSuccess, so the caller can read them there.
            if (!TextMember(parsed, "accessToken").empty()) accessToken_ = TextMember(parsed, "accessToken");
            onSuccess(playerId_);
        })
        .Catch([onFailure](const HttpError& failure) {
            auto parsed = nlohmann::json::parse(failure.body, nullptr, false);
            // The server's own error text is preferred; a body without one falls back to the
            // client's message.
            onFailure(
                {failure.status, TextMember(parsed, "error").empty() ? failure.error : TextMember(parsed, "error")});
        });
}

// Ends the vendor session only; the kept identity can still answer the next Authenticate without a
// browser.
void LoopbackSignIn::SignOut() {
    playerId_.clear();
    accessToken_.clear();
}

} // namespace platform
