#include "backend/PendingScoreReport.h"

#include <chrono>

#include "backend/BackendSettings.h"
#include "backend/JsonRecord.h"
#include "backend/RestAPI.h"
#include "backend/ScoreOutbox.h"
#include "backend/ScoreSigner.h"
#include "engine/Log.h"
#include "level/ScoreReports.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {

std::int64_t NowMilliseconds(const engine::World& world) {
    using namespace std::chrono;
    return duration_cast<milliseconds>(world.clock().NowUtc().time_since_epoch()).count();
}

// Level play and the screens reach this sender through ScoreReports.
const bool kInstalled = [] {
    ScoreReports::Install([](engine::World& world, const std::string& basePath, std::function<void()> onCredited) {
        const std::string base = basePath.empty() ? BackendSettings::Load(world).basePath : basePath;
        return PendingScoreReport::Send(world, base, std::move(onCredited));
    });
    return true;
}();

} // namespace

void PendingScoreReport::Set(engine::World& world, int amount, const std::string& type) {
    ScoreReports::SetPending(world, amount, type);
}

std::string PendingScoreReport::Send(engine::World& world, const std::string& basePath,
                                     std::function<void()> onCredited) {
    auto* preferences = world.Service<platform::Preferences>();
    if (!preferences) return {};
    RestAPI::postLevelScores record;
    record.score = preferences->GetInt("server", 0);
    record.type = preferences->GetString("type", "");
    record.timestamp = NowMilliseconds(world);
    record.gameId = ScoreSigner::kGameId;
    record.message = ScoreSigner::CanonicalText(record.score, record.type, record.timestamp);
    engine::Log::Info(record.message);
    record.signature = ScoreSigner::getHMACBase64Text(BackendSettings::Load(world).signingKey, record.message);
    if (record.signature.empty()) {
        engine::Log::Error("score report not signed: no signing key is set");
        return {};
    }
    preferences->SetInt("server", 0);
    preferences->SetString("type", "");
    preferences->Save();
    ScoreOutbox::Ensure(world).Add({basePath + "user/scores", backend::ToBody(record), record.signature},
                                   std::move(onCredited));
    return record.message;
}
