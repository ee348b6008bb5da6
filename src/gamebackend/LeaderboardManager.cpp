/*
 * Fills the leaderboard labels from two backend queries run one after the other. GetTopPlayers
 * asks for the first rows, ShowTop writes them and then starts GetPlayerLeaderboardData, whose
 * reply ShowOwn writes into the player's own row. The replies come through callbacks that hold a
 * ref to the component and do nothing once it no longer resolves. Without a backend service both
 * queries return and leave the labels untouched.
 */
#include "gamebackend/LeaderboardManager.h"

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

BW_REGISTER_COMPONENT(LeaderboardManager, "LeaderboardManager") {
    r.Field("WinnerTxt", &LeaderboardManager::WinnerTxt);
    r.Field("URankTxt", &LeaderboardManager::URankTxt);
    r.Field("UNameTxt", &LeaderboardManager::UNameTxt);
    r.Field("UScoreTxt", &LeaderboardManager::UScoreTxt);
    r.Field("RankTxt", &LeaderboardManager::RankTxt);
    r.Field("NameTxt", &LeaderboardManager::NameTxt);
    r.Field("ScoreTxt", &LeaderboardManager::ScoreTxt);
    r.Operation("GetTopPlayers", &LeaderboardManager::GetTopPlayers);
    r.Operation("GetPlayerLeaderboardData", &LeaderboardManager::GetPlayerLeaderboardData);
}

namespace {
// A label that is not bound is skipped, so a layout may leave out some of them.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* shown = label.get()) shown->text = text;
}
} // namespace

LeaderboardManager* LeaderboardManager::instance() { return engine::World::Current().Instance<LeaderboardManager>(); }

void LeaderboardManager::Awake() { world().RegisterInstance(*this); }
void LeaderboardManager::OnDestroy() { world().ClearInstance(*this); }

void LeaderboardManager::GetTopPlayers() {
    auto* backend = world().Service<platform::GameBackend>();
    if (!backend) return;
    auto self = ref<LeaderboardManager>();
    // A failure here is only logged, so the query for the player's own row does not follow either.
    backend->GetLeaderboard(
        kStatistic, 0, kTopRows,
        [self](const std::vector<platform::GameBackendLeaderboardEntry>& entries) {
            if (self) self->ShowTop(entries);
        },
        [](const platform::GameBackendError& error) {
            engine::Log::Info("Failed to retrieve leaderboard: " + error.errorReport);
        });
}

void LeaderboardManager::ShowTop(const std::vector<platform::GameBackendLeaderboardEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Positions count from zero, so position 0 reads "1.". The three lists may differ in
        // length, hence a bound check for each; rows beyond the received entries keep their old
        // text.
        if (i < RankTxt.size()) SetText(RankTxt[i], std::to_string(entries[i].position + 1) + ".");
        if (i < NameTxt.size()) SetText(NameTxt[i], entries[i].displayName);
        if (i < ScoreTxt.size()) SetText(ScoreTxt[i], std::to_string(entries[i].statValue));
    }
    // The winner is read back from the first name label, so an empty reply repeats whatever that
    // label already holds.
    if (!NameTxt.empty())
        if (const engine::Text* first = NameTxt[0].get()) SetText(WinnerTxt, first->text);
    GetPlayerLeaderboardData();
}

void LeaderboardManager::GetPlayerLeaderboardData() {
    auto* backend = world().Service<platform::GameBackend>();
    if (!backend) return;
    auto self = ref<LeaderboardManager>();
    backend->GetLeaderboardAroundPlayer(
        kStatistic, 1,
        [self](const std::vector<platform::GameBackendLeaderboardEntry>& entries) {
            if (self) self->ShowOwn(entries);
        },
        [](const platform::GameBackendError& error) {
            engine::Log::Info("Failed to retrieve player leaderboard data: " + error.errorReport);
        });
}

void LeaderboardManager::ShowOwn(const std::vector<platform::GameBackendLeaderboardEntry>& entries) {
    if (entries.empty()) {
        engine::Log::Info("Player data not found in the leaderboard");
        return;
    }
    const auto& own = entries.front();
    // A score of zero or less leaves the row as it was; the log line below is written either way,
    // with the position still counted from zero.
    if (own.statValue > 0) {
        SetText(URankTxt, std::to_string(own.position + 1) + ".");
        SetText(UNameTxt, own.displayName);
        SetText(UScoreTxt, std::to_string(own.statValue));
    }
    engine::Log::Info("Position: " + std::to_string(own.position) + ", Name: " + own.displayName +
                      ", Score: " + std::to_string(own.statValue));
}
