#pragma once
// The game-backend service over its JSON-over-HTTP wire form: every call is
// POST {base}Client/{Call} with a JSON body, and every reply one envelope
// ({"code", "status", "data"} or {"error", "errorMessage", ...}). The same
// client works against the hosted service and the local emulator: only the
// title id and the base address differ.
//
// A call refused with "NotAuthenticated" (the session ticket expired) logs in
// again with the last login's request and is sent once more.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/GameBackend.h"
#include "platform/Http.h"

namespace platform {

class HttpGameBackend final : public GameBackend {
public:
    HttpGameBackend(std::shared_ptr<HttpClient> http, std::string baseUrl, std::string titleId);

    bool IsLoggedIn() const override { return !sessionTicket_.empty(); }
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

    // The error report the game logs: the error name, its message and details.
    static GameBackendError ErrorFromEnvelope(int httpStatus, const nlohmann::json& envelope);
    static std::string ReportOf(const GameBackendError& error);

private:
    using OnData = std::function<void(const nlohmann::json& data)>;
    void Post(const std::string& call, const nlohmann::json& body, OnData onData, OnFailure onFailure);
    void PostSigned(const std::string& call, const nlohmann::json& body, OnData onData, OnFailure onFailure,
                    bool mayLogInAgain);
    void Deliver(const HttpResponse& response, const OnData& onData, const OnFailure& onFailure);
    nlohmann::json LoginBody(const GameBackendLoginRequest& request) const;
    static GameBackendLoginResult ReadLogin(const nlohmann::json& data);
    static std::vector<GameBackendLeaderboardEntry> ReadLeaderboard(const nlohmann::json& data);

    std::shared_ptr<HttpClient> http_;
    std::string baseUrl_;
    std::string titleId_;
    std::string sessionTicket_;
    std::optional<GameBackendLoginRequest> lastLogin_;
};

} // namespace platform
