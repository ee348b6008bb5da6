#pragma once
// The leaderboard panel: the ten best of "PlayerScore" with their display
// names, and the player's own row.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/GameBackend.h"

namespace engine {
class Text;
}

class LeaderboardManager : public engine::Component {
public:
    static constexpr const char* kStatistic = "PlayerScore";
    static constexpr int kTopRows = 10;

    static LeaderboardManager* instance();

    engine::Ref<engine::Text> WinnerTxt;
    engine::Ref<engine::Text> URankTxt, UNameTxt, UScoreTxt;
    std::vector<engine::Ref<engine::Text>> RankTxt, NameTxt, ScoreTxt;

    void Awake() override;
    void OnDestroy() override;

    void GetTopPlayers();
    void GetPlayerLeaderboardData();

private:
    void ShowTop(const std::vector<platform::GameBackendLeaderboardEntry>& entries);
    void ShowOwn(const std::vector<platform::GameBackendLeaderboardEntry>& entries);
};
