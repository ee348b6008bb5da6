#include "backend/RestAPI.h"

#include <algorithm>
#include <cstdint>

#include "backend/BackendRequest.h"
#include "backend/BackendSettings.h"
#include "backend/JsonRecord.h"
#include "backend/LoginSecrets.h"
#include "backend/PendingScoreReport.h"
#include "backend/ScoreOutbox.h"
#include "backend/ScoreSigner.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/Preferences.h"
#include "platform/SystemServices.h"

RestAPI* RestAPI::Instance() { return engine::World::Current().Instance<RestAPI>(); }

void RestAPI::Awake() {
    if (!world().RegisterInstance(*this)) {
        world().Destroy(*this);
        return;
    }
    if (basePath.empty()) basePath = BackendSettings::Load(world()).basePath;
    ScoreOutbox::Ensure(world()).onAccountBlocked.Subscribe(*this, [this] { onAccountBlocked.Invoke(); });
}

void RestAPI::Start() { fetchServerTimeToSaveInPrefs(); }

void RestAPI::OnDestroy() { world().ClearInstance(*this); }

platform::HttpPromise RestAPI::Send(platform::HttpMethod method, const std::string& path, std::string body,
                                    bool authenticated, bool errorStatusAsReply) {
    const std::string token = authenticated ? LoginSecrets::Token(world()) : std::string{};
    currentRequest = BackendRequest::Build(method, basePath, path, std::move(body),
                                           authenticated ? &token : nullptr, errorStatusAsReply);
    auto* http = world().Service<platform::HttpClient>();
    if (!http) {
        // Without a network service the call fails like an unreachable server.
        platform::HttpCompletion completion;
        completion.Fail({0, "no HTTP client", {}});
        return completion.Promise();
    }
    return http->Send(currentRequest);
}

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
    preferences->SetString("TODAY_DATE", text.substr(0, text.find(' ')));
    preferences->SetString("TODAY_DATE_TIME", text);
}

void RestAPI::postScoresLevels() {
    auto self = ref<RestAPI>();
    // Kept even when nothing was signed, so the field always shows the latest attempt.
    signatureForScore = PendingScoreReport::Send(world(), basePath, [self] {
        if (auto* api = self.get()) api->GetUpdatedScore();
    });
}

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
            if (!total.ok()) return engine::Log::Info(reply.body);
            if (auto* preferences = api->world().Service<platform::Preferences>()) {
                // The coin counter is 32-bit; a larger total shows as the most it can hold.
                const std::int64_t score = total.value().score;
                if (score > INT32_MAX) engine::Log::Warning("the coin total is larger than the counter can show");
                preferences->SetInt("coins", static_cast<int>(std::clamp<std::int64_t>(score, INT32_MIN, INT32_MAX)));
                preferences->Save();
            }
        })
        .Catch([](const platform::HttpError& failure) { engine::Log::Info(failure.body); });
}

void RestAPI::callGetScores() {
    Invoke([this] { GetUpdatedScore(); }, 2.0f);
}

void RestAPI::OpenURL(std::string url) {
    if (auto* system = world().Service<platform::SystemServices>()) system->OpenUrl(url);
}

BW_REGISTER_COMPONENT(RestAPI, "RestAPI") {
    r.Field("basePath", &RestAPI::basePath);
    r.Operation("fetchServerTimeToSaveInPrefs", &RestAPI::fetchServerTimeToSaveInPrefs);
    r.Operation("postScoresLevels", &RestAPI::postScoresLevels);
    r.Operation("sendScoretoServer", &RestAPI::sendScoretoServer);
    r.Operation("GetUpdatedScore", &RestAPI::GetUpdatedScore);
    r.Operation("callGetScores", &RestAPI::callGetScores);
    r.Operation("OpenURL", &RestAPI::OpenURL);
}
