/*
 * Turns the score waiting in the preferences into a signed report and queues it. Send reads the
 * pending pair, signs it, clears it and passes the report to the ScoreOutbox, which then holds it.
 * A static initializer installs Send behind ScoreReports, so a caller there needs no knowledge of
 * this class. Set has to come before Send, because Send takes its amount and type from the
 * preferences alone.
 */
#include "backend/PendingScoreReport.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "backend/AccountSession.h"
#include "backend/BackendSettings.h"
#include "backend/JsonRecord.h"
#include "backend/RestAPI.h"
#include "backend/ScoreOutbox.h"
#include "backend/ScoreSigner.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "level/PlayTicketHold.h"
#include "level/ScoreReports.h"
#include "platform/Crypto.h"
#include "platform/Preferences.h"

namespace {

// A fresh version-4 UUID, or empty when the game has no secure random source.
std::string NewReportId(engine::World& world) {
    auto* random = world.Service<platform::SecureRandom>();
    if (!random) return {};
    return random->Guid().value_or(std::string{});
}

// Level play and the screens reach this sender through ScoreReports.
const bool kInstalled = [] {
    ScoreReports::Install([](engine::World& world, const std::string& basePath, std::function<void()> onCredited) {
        // A caller that knows no server address passes an empty path and gets the configured one.
        const std::string base = basePath.empty() ? BackendSettings::Load(world).basePath : basePath;
        return PendingScoreReport::Send(world, base, std::move(onCredited));
    });
    return true;
}();

// A level's win carries its play as the added member "replay": the server plays
// it again and credits the score it reaches (a server that knows no replays
// reads the report as before).
std::string WithReplay(engine::World& world, const std::string& type, std::string body) {
    // The level number follows the five-letter prefix: "LEVEL12" gives 12, and a type without
    // digits there gives 0.
    if (type.rfind("LEVEL", 0) != 0) return body;
    const int level = std::atoi(type.c_str() + 5);
    auto replay = Zephrane::Scripts::LevelHandle::PlayTicketHold::WonPlay(world, level);
    if (!replay) return body;
    // The parse does not throw, so an unreadable body goes out unchanged; ordered_json keeps the
    // existing members in their order.
    auto record = nlohmann::ordered_json::parse(body, nullptr, false);
    if (!record.is_object()) return body;
    record["replay"] = replay->ToJson();
    return record.dump();
}

} // namespace

void PendingScoreReport::Set(engine::World& world, int amount, const std::string& type) {
    ScoreReports::SetPending(world, amount, type);
}

std::string PendingScoreReport::Send(engine::World& world, const std::string& basePath,
                                     std::function<void()> onCredited, const std::string& purchaseToken) {
    auto* preferences = world.Service<platform::Preferences>();
    if (!preferences) return {};
    RestAPI::postLevelScores record;
    record.score = preferences->GetInt("server", 0);
    record.type = preferences->GetString("type", "");
    ScoreOutbox& outbox = ScoreOutbox::Ensure(world);
    record.timestamp = outbox.SigningTimeMs();
    record.gameId = ScoreSigner::kGameId;
    record.message = ScoreSigner::CanonicalText(record.score, record.type, record.timestamp);
    engine::Log::Info(record.message);
    record.signature = ScoreSigner::getHMACBase64Text(BackendSettings::Load(world).signingKey, record.message);
    record.reportId = NewReportId(world);
    record.purchaseToken = purchaseToken;
    // This check stands before the pending pair is cleared, so a report that could not be signed
    // stays pending for a later Send.
    if (record.signature.empty()) {
        engine::Log::Error("score report not signed: no signing key is set");
        return {};
    }
    preferences->SetInt("server", 0);
    preferences->SetString("type", "");
    preferences->Save();
    // The signature was made from the canonical text, not from this body, so adding the replay now
    // does not change it.
    outbox.Add({basePath + "user/scores", WithReplay(world, record.type, backend::ToBody(record)), record.signature,
                record.reportId, AccountSession::Current(world)},
               std::move(onCredited));
    return record.message;
}
