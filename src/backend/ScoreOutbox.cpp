/*
 * Queues signed score reports, keeps them in preferences and posts them one at a time until the
 * backend credits or refuses each. Add stores a report before trying to send it, and Update sends
 * the next one whenever nothing is in flight, no login is awaited and the retry time has come.
 * OnReply then decides: credit, wait for login, sign again with the server's time, retry later or
 * refuse. Reports carry their account and go out only while that account is signed in. The
 * in-flight report is tracked by key, because the list can change while its reply is pending.
 */
#include "backend/ScoreOutbox.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "backend/AccountSession.h"
#include "backend/BackendSettings.h"
#include "backend/FailureClassifier.h"
#include "backend/JsonRecord.h"
#include "backend/LoginSecrets.h"
#include "backend/RestAPI.h"
#include "backend/ScoreSigner.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {

// A win's replay goes with the report when it is signed again.
std::string KeepReplay(const std::string& before, std::string after) {
    // Parsing without exceptions turns broken text into a value that is not an object, so the
    // newly signed body is then returned as it is. The ordered type keeps the members in their
    // written order when the record is dumped again.
    const auto old = nlohmann::ordered_json::parse(before, nullptr, false);
    if (!old.is_object() || !old.contains("replay")) return after;
    auto record = nlohmann::ordered_json::parse(after, nullptr, false);
    if (!record.is_object()) return after;
    record["replay"] = old["replay"];
    return record.dump();
}

// A text member of a JSON reply; empty when the reply is not such an object.
std::string TextMember(const std::string& body, const char* name) {
    const auto parsed = nlohmann::json::parse(body, nullptr, false);
    if (!parsed.is_object()) return {};
    auto member = parsed.find(name);
    return member != parsed.end() && member->is_string() ? member->get<std::string>() : std::string{};
}

// A report kept before the backend spoke HTTPS goes to the same address over
// https, never the other way: the plain one is no longer answered.
std::string OverHttpsWhereTheBackendIs(const std::string& url, const std::string& basePath) {
    if (url.rfind("http://", 0) != 0 || basePath.rfind("https://", 0) != 0) return url;
    std::string secure = "https://" + url.substr(7);
    return secure.rfind(basePath, 0) == 0 ? secure : url;
}

} // namespace

ScoreOutbox* ScoreOutbox::Instance() { return engine::World::Current().Instance<ScoreOutbox>(); }

ScoreOutbox& ScoreOutbox::Ensure(engine::World& world) {
    if (auto* live = world.Instance<ScoreOutbox>()) return *live;
    engine::GameObject& holder = world.CreateGameObject("ScoreOutbox");
    world.DontDestroyOnLoad(holder);
    ScoreOutbox& outbox = holder.AddComponent<ScoreOutbox>();
    // The new component is known to the world at once, even before its first frame.
    world.RegisterInstance(outbox);
    // The component's own Awake calls Load as well; the loaded_ flag lets just the first call read
    // the store, so reports added in between are not overwritten.
    outbox.Load();
    return outbox;
}

void ScoreOutbox::Awake() {
    // A second outbox that cannot register removes its object before loading, so two lists do not
    // overwrite each other under the same preference key.
    if (!world().RegisterInstance(*this)) {
        world().Destroy(gameObject());
        return;
    }
    Load();
}

void ScoreOutbox::Update() {
    if (ReadyToSend()) SendNext();
}

void ScoreOutbox::OnDestroy() { world().ClearInstance(*this); }

void ScoreOutbox::Add(Report report, OnCredited onCredited) {
    // The key has to be taken before the report is moved into the list on the next line.
    if (onCredited) onCredited_[Key(report)] = std::move(onCredited);
    reports_.push_back(std::move(report));
    // Saving comes before sending, so a report survives if the program ends before its reply.
    Store();
    if (ReadyToSend()) SendNext();
}

// Reports of the account that just signed in go out now, whatever they waited for.
void ScoreOutbox::OnLoginSucceeded() {
    waitingForLogin_ = false;
    pause_ = kFirstPause;
    nextAttemptAt_ = Now();
}

// Gives reports without an account to the one named here; until then they do not match a signed-in
// account in NextForCurrentAccount. Reports that already have an owner keep it, and an empty name
// claims nothing.
void ScoreOutbox::ClaimUnowned(const std::string& account) {
    bool claimed = false;
    for (Report& report : reports_) {
        if (!report.account.empty() || account.empty()) continue;
        report.account = account;
        claimed = true;
    }
    if (claimed) Store();
}

void ScoreOutbox::OnSignedOut() {
    ++session_;
    waitingForLogin_ = false;
}

void ScoreOutbox::Load() {
    if (loaded_) return;
    loaded_ = true;
    auto* preferences = world().Service<platform::Preferences>();
    if (!preferences) return;
    nlohmann::json stored = nlohmann::json::parse(preferences->GetString(kPreferenceKey, "[]"), nullptr, false);
    if (!stored.is_array()) {
        engine::Log::Error("the stored score reports could not be read");
        return;
    }
    serverOffsetMs_ = std::strtoll(preferences->GetString(kClockOffsetKey, "0").c_str(), nullptr, 10);
    reports_.clear();
    const std::string basePath = BackendSettings::Load(world()).basePath;
    for (const auto& entry : stored) {
        if (!entry.is_object()) continue;
        auto text = [&](const char* name) {
            auto member = entry.find(name);
            return member != entry.end() && member->is_string() ? member->get<std::string>() : std::string{};
        };
        Report report{OverHttpsWhereTheBackendIs(text("url"), basePath), text("body"), text("signature"),
                      text("reportId"), text("account")};
        // An entry without an address or a body could not be sent and is dropped. A missing
        // signature, id or account just stays empty.
        if (!report.url.empty() && !report.body.empty()) reports_.push_back(std::move(report));
    }
}

void ScoreOutbox::Store() {
    auto* preferences = world().Service<platform::Preferences>();
    if (!preferences) {
        engine::Log::Error("no preferences to keep the score reports in");
        return;
    }
    nlohmann::json stored = nlohmann::json::array();
    for (const Report& report : reports_)
        stored.push_back({{"url", report.url},
                          {"body", report.body},
                          {"signature", report.signature},
                          {"reportId", report.reportId},
                          {"account", report.account}});
    // With the replace handler, invalid UTF-8 in a report becomes a replacement character; the
    // default handler would throw and the whole list would go unsaved.
    preferences->SetString(kPreferenceKey, stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    preferences->SetString(kClockOffsetKey, std::to_string(serverOffsetMs_));
    preferences->Save();
}

bool ScoreOutbox::ReadyToSend() const {
    return !inFlight_ && !waitingForLogin_ && !reports_.empty() && Now() >= nextAttemptAt_;
}

// The first match wins, so an account's reports go out in the order they were added, and those of
// other accounts are stepped over without blocking it. The pointer leads into reports_ and holds
// only until that list changes.
ScoreOutbox::Report* ScoreOutbox::NextForCurrentAccount() {
    const std::string token = LoginSecrets::Token(world());
    if (token.empty()) return nullptr; // signed out: every report waits
    const std::string account = AccountSession::Current(world());
    for (Report& report : reports_)
        if (report.account == account) return &report;
    return nullptr;
}

// Looks the report up by key because Add may have grown the list during the request, which can
// move its elements and leave an earlier pointer or iterator dangling.
std::vector<ScoreOutbox::Report>::iterator ScoreOutbox::InFlight() {
    return std::find_if(reports_.begin(), reports_.end(),
                        [this](const Report& report) { return Key(report) == inFlightKey_; });
}

void ScoreOutbox::SendNext() {
    auto* http = world().Service<platform::HttpClient>();
    Report* next = NextForCurrentAccount();
    // Returning here leaves inFlight_ false, so a later Update tries again once there is a client
    // and a matching report.
    if (!http || !next) return;
    platform::HttpRequest request = platform::HttpRequest::Post(next->url, next->body);
    request.headers.push_back({"Content-Type", "application/json"});
    request.headers.push_back({"jwt", LoginSecrets::Token(world())});
    inFlightKey_ = Key(*next);
    request.expect100Continue = true;
    request.errorStatusAsReply = true; // the status decides below, not the transport
    request.followRedirects = false;
    inFlight_ = true;
    // The outbox outlives scenes, but not its world: hold it weakly.
    auto self = ref<ScoreOutbox>();
    http->Send(std::move(request))
        .Then([self](const platform::HttpResponse& reply) {
            if (auto* outbox = self.get()) outbox->OnReply(reply);
        })
        .Catch([self](const platform::HttpError& failure) {
            if (auto* outbox = self.get()) outbox->OnTransportFailure(failure);
        });
}

void ScoreOutbox::OnReply(const platform::HttpResponse& reply) {
    inFlight_ = false;
    if (reply.status >= 200 && reply.status < 300) {
        if (backend::FromBody<RestAPI::postLevelScores>(reply.body).ok()) {
            // The offset is learned before Credit because Credit calls Store, which saves it along
            // with the shortened list.
            LearnServerTime(reply.body);
            return Credit();
        }
        // A page that is not the backend's record (a captive portal, a proxy)
        // proves nothing reached the backend: send again; a repeat is harmless.
        engine::Log::Info("failure in sending scores");
        return RetryLater();
    }
    if (reply.status == 401) return HoldForLogin();
    if (reply.status == 400 && TextMember(reply.body, "reason") == "timestamp") {
        // SignAgain takes its timestamp from this offset, so the server's time must be learned
        // first.
        LearnServerTime(reply.body);
        return SignAgain();
    }
    if (reply.status == 429 || reply.status >= 500) {
        engine::Log::Info("failure in sending scores");
        return RetryLater();
    }
    // What remains is final, for example a 403, a 404, a 400 for another reason, or a 302, since
    // redirects are not followed.
    Refuse(reply);
}

void ScoreOutbox::OnTransportFailure(const platform::HttpError& failure) {
    inFlight_ = false;
    engine::Log::Info("failure in sending scores");
    if (!failure.error.empty()) engine::Log::Info(failure.error);
    RetryLater();
}

void ScoreOutbox::Credit() {
    engine::Log::Info("success in sending scores");
    auto found = InFlight();
    if (found == reports_.end()) return;
    Report credited = std::move(*found);
    reports_.erase(found);
    Store();
    pause_ = kFirstPause;
    nextAttemptAt_ = Now();
    // The callback runs last, when the report is already out of the list and the store, so it can
    // add a new report. Extracting it also removes it, so it runs once. Callbacks live in memory
    // only: a report loaded from the store is credited without one.
    if (auto done = onCredited_.extract(Key(credited))) done.mapped()();
}

void ScoreOutbox::Refuse(const platform::HttpResponse& reply) {
    std::string reason = TextMember(reply.body, "message");
    // A reply without a text message is logged with its raw body instead.
    if (reason.empty()) reason = reply.body;
    engine::Log::Warning("score report refused with status " + std::to_string(reply.status) + ": " + reason);
    auto found = InFlight();
    if (found == reports_.end()) return;
    Report refused = std::move(*found);
    reports_.erase(found);
    Store();
    // A refused report's callback is dropped without being called, since nothing was credited.
    onCredited_.erase(Key(refused));
    if (FailureClassifier::Classify(BackendCall::ScorePost, reply.body) == BackendFailure::AccountBlocked)
        onAccountBlocked.Invoke();
}

// The same report (amount, type, report id) with a fresh timestamp by the
// backend's clock and its new signature. Without a report id a second
// signature could be credited beside the first, so such a report ends here.
void ScoreOutbox::SignAgain() {
    auto found = InFlight();
    if (found == reports_.end()) return;
    Report& report = *found;
    auto record = backend::FromBody<RestAPI::postLevelScores>(report.body);
    const std::string key = BackendSettings::Load(world()).signingKey;
    if (report.reportId.empty() || !record.ok() || key.empty()) {
        engine::Log::Warning("score report refused for its time and cannot be signed again");
        return Refuse({400, "{}"});
    }
    RestAPI::postLevelScores signedAgain = record.value();
    // Score and type come over unchanged from the stored record; the timestamp, the signed text
    // and the signature are renewed together. The report id stays too, so Key still leads to the
    // same callback.
    signedAgain.timestamp = SigningTimeMs();
    signedAgain.message = ScoreSigner::CanonicalText(signedAgain.score, signedAgain.type, signedAgain.timestamp);
    signedAgain.signature = ScoreSigner::getHMACBase64Text(key, signedAgain.message);
    engine::Log::Info("score report signed again with the server's time: " + signedAgain.message);
    report.body = KeepReplay(report.body, backend::ToBody(signedAgain));
    report.signature = signedAgain.signature;
    Store();
    RetryLater();
}

void ScoreOutbox::LearnServerTime(const std::string& replyBody) {
    const auto parsed = nlohmann::json::parse(replyBody, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("serverTime") || !parsed["serverTime"].is_number_integer()) return;
    using namespace std::chrono;
    const std::int64_t device = duration_cast<milliseconds>(world().clock().NowUtc().time_since_epoch()).count();
    // The offset is server time minus device time: a server at 105000 ms and a device at 100000 ms
    // give 5000, which SigningTimeMs adds to later readings. It is negative when the device runs
    // ahead, and a reply without a whole-number serverTime leaves it as it was.
    serverOffsetMs_ = parsed["serverTime"].get<std::int64_t>() - device;
}

std::int64_t ScoreOutbox::SigningTimeMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(world().clock().NowUtc().time_since_epoch()).count() + serverOffsetMs_;
}

// This key links a report to its callback and to inFlightKey_. The signature stands in when there
// is no id, and SignAgain refuses such reports, so a key does not change while the report is
// queued.
std::string ScoreOutbox::Key(const Report& report) {
    return report.reportId.empty() ? report.signature : report.reportId;
}

void ScoreOutbox::HoldForLogin() {
    engine::Log::Info("score report waits for the next login");
    // The report keeps its place in the list. ReadyToSend stays false until OnLoginSucceeded or
    // OnSignedOut clears this flag.
    waitingForLogin_ = true;
}

void ScoreOutbox::RetryLater() {
    // The current pause is used before it is doubled, so failures in a row wait one, two, then
    // four times the first pause, up to kLongestPause. Credit and OnLoginSucceeded set it back.
    nextAttemptAt_ = Now() + pause_;
    pause_ = std::min(pause_ * 2, kLongestPause);
}

// Unscaled time keeps the retry waits running while game time is slowed or stopped.
float ScoreOutbox::Now() const { return world().time().unscaledTime; }

BW_REGISTER_COMPONENT(ScoreOutbox, "ScoreOutbox") {}
