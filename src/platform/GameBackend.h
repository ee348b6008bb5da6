#pragma once
// The hosted game-backend service that keeps the satoshi balance: login by a
// custom identifier (the device id), account information, the display name,
// statistics and leaderboards, and cloud functions run on the server.
// Every call takes a success and a failure continuation, run on the main
// thread.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

struct GameBackendError {
    int httpCode = 0;
    std::string error; // the service's error name
    std::string errorMessage;
    // The multi-line text the service builds for the log and for support.
    std::string errorReport;
};

// What a login should bring back along with the session.
struct GameBackendInfoRequest {
    bool getUserAccountInfo = false;
    bool getPlayerProfile = false;
    bool getUserVirtualCurrency = false;
    bool getPlayerStatistics = false;
};

struct GameBackendLoginRequest {
    std::string customId;
    bool createAccount = true;
    GameBackendInfoRequest infoRequest;
};

struct GameBackendAccountInfo {
    std::string playerId;
    std::string titleDisplayName;
    std::string created; // ISO 8601, as the service sends it
};

struct GameBackendStatistic {
    std::string name;
    int value = 0;
};

struct GameBackendLoginResult {
    std::string playerId;
    std::string sessionTicket;
    bool newlyCreated = false;
    GameBackendAccountInfo accountInfo;           // when asked for
    std::map<std::string, int> virtualCurrency;   // when asked for, by currency code
    std::vector<GameBackendStatistic> statistics; // when asked for
};

struct GameBackendLeaderboardEntry {
    int position = 0; // 0 is the top
    std::string playerId;
    std::string displayName;
    int statValue = 0;
};

struct GameBackendCloudResult {
    std::string functionName;
    nlohmann::json functionResult; // null when the function returned nothing
    // Set when the function itself failed on the server (the call still
    // reached the success continuation, as the service reports it that way).
    std::string functionError;
};

class GameBackend {
public:
    virtual ~GameBackend() = default;

    template <typename T>
    using OnSuccess = std::function<void(const T&)>;
    using OnFailure = std::function<void(const GameBackendError&)>;

    virtual bool IsLoggedIn() const = 0;
    // The game's identifier on the service; a login needs one.
    virtual std::string TitleId() const = 0;
    virtual void SetTitleId(std::string titleId) = 0;

    virtual void LoginWithCustomId(const GameBackendLoginRequest& request, OnSuccess<GameBackendLoginResult> onSuccess,
                                   OnFailure onFailure) = 0;
    virtual void GetAccountInfo(OnSuccess<GameBackendAccountInfo> onSuccess, OnFailure onFailure) = 0;
    virtual void UpdateTitleDisplayName(const std::string& displayName, OnSuccess<std::string> onSuccess,
                                        OnFailure onFailure) = 0;
    virtual void UpdatePlayerStatistics(const std::vector<GameBackendStatistic>& statistics,
                                        std::function<void()> onSuccess, OnFailure onFailure) = 0;
    virtual void GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults,
                                OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess, OnFailure onFailure) = 0;
    virtual void GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResults,
                                            OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess,
                                            OnFailure onFailure) = 0;
    // parameter null: the function gets none. generatePlayStreamEvent asks the
    // service to record the call in the player's event stream.
    virtual void ExecuteCloudFunction(const std::string& functionName, const nlohmann::json& parameter,
                                      bool generatePlayStreamEvent, OnSuccess<GameBackendCloudResult> onSuccess,
                                      OnFailure onFailure) = 0;
};

} // namespace platform
