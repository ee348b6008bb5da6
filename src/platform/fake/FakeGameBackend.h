#pragma once
// The game-backend service in memory, for tests that need no network: a
// login by custom id, currencies, display names, statistics and leaderboard
// rows the test sets, and cloud functions answered by a handler the test
// gives. Replies wait until Deliver() (a test runs it every frame), so they
// arrive later, on the main thread, as the real service's do.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/GameBackend.h"

namespace platform {

class FakeGameBackend final : public GameBackend {
public:
    struct CloudCall {
        std::string functionName;
        nlohmann::json parameter;
        bool generatePlayStreamEvent = false;
    };
    // Answers a cloud function with its result; std::nullopt makes the call fail.
    using CloudHandler = std::function<std::optional<nlohmann::json>(const CloudCall&)>;

    std::map<std::string, int> currencies{{"PT", 0}, {"SR", 0}};
    std::string displayName;
    std::set<std::string> takenNames;
    std::vector<GameBackendLeaderboardEntry> leaderboard;
    std::optional<GameBackendLeaderboardEntry> ownEntry;
    CloudHandler cloud;
    // Calls of these kinds fail (names: "Login", "AccountInfo", "DisplayName", "Statistics", "Leaderboard",
    // "AroundPlayer", or a cloud function's name).
    std::set<std::string> failing;

    std::vector<CloudCall> cloudCalls;
    std::vector<std::string> loginIds;
    std::vector<GameBackendStatistic> postedStatistics;

    void Deliver();
    std::size_t Waiting() const { return waiting_.size(); }

    bool IsLoggedIn() const override { return loggedIn_; }
    std::string TitleId() const override { return titleId_; }
    void SetTitleId(std::string titleId) override { titleId_ = std::move(titleId); }
    void LoginWithCustomId(const GameBackendLoginRequest& request, OnSuccess<GameBackendLoginResult> onSuccess,
                           OnFailure onFailure) override;
    void GetAccountInfo(OnSuccess<GameBackendAccountInfo> onSuccess, OnFailure onFailure) override;
    void UpdateTitleDisplayName(const std::string& displayName, OnSuccess<std::string> onSuccess,
                                OnFailure onFailure) override;
    void UpdatePlayerStatistics(const std::vector<GameBackendStatistic>& statistics, std::function<void()> onSuccess,
                                OnFailure onFailure) override;
    void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults,
                        OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess, OnFailure onFailure) override;
    void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResults,
                                    OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess,
                                    OnFailure onFailure) override;
    void ExecuteCloudFunction(const std::string& functionName, const nlohmann::json& parameter,
                              bool generatePlayStreamEvent, OnSuccess<GameBackendCloudResult> onSuccess,
                              OnFailure onFailure) override;

    static GameBackendError Refusal(const std::string& error, const std::string& message);

private:
    // Queues the reply: failure when kind is failing, else success.
    void Answer(const std::string& kind, std::function<void()> success, OnFailure onFailure,
                GameBackendError error = {});

    std::string titleId_;
    bool loggedIn_ = false;
    std::deque<std::function<void()>> waiting_;
};

} // namespace platform
