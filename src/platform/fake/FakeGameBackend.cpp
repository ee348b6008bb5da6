/*
 * Turns each request into a success closure and passes it to Answer(), which queues either that or
 * a failure; Deliver() later runs the queue in request order. Whether a call fails is settled when
 * it is made, so changing `failing` or `takenNames` afterwards does not affect replies already
 * queued. Success closures read and change the public fields only on delivery, so they see what
 * the test or earlier replies set in the meantime.
 */
#include "platform/fake/FakeGameBackend.h"

namespace platform {

GameBackendError FakeGameBackend::Refusal(const std::string& error, const std::string& message) {
    // The last field joins both texts, as in "NameNotAvailable: Name not available".
    return GameBackendError{400, error, message, error + ": " + message};
}

void FakeGameBackend::Deliver() {
    std::deque<std::function<void()>> now;
    // A callback may send another request; its reply lands in the emptied queue and waits for the
    // next Deliver(), which also keeps this loop's iterators valid.
    now.swap(waiting_);
    for (auto& reply : now) reply();
}

void FakeGameBackend::Answer(const std::string& kind, std::function<void()> success, OnFailure onFailure,
                             GameBackendError error) {
    // An empty error.error means no error. A refusal the caller already found is kept, even if the
    // kind is also listed in `failing`.
    if (failing.count(kind) && error.error.empty()) error = Refusal("ServiceUnavailable", kind + " is failing");
    if (!error.error.empty()) {
        waiting_.push_back([onFailure, error] {
            if (onFailure) onFailure(error);
        });
        return;
    }
    waiting_.push_back(std::move(success));
}

void FakeGameBackend::LoginWithCustomId(const GameBackendLoginRequest& request,
                                        OnSuccess<GameBackendLoginResult> onSuccess, OnFailure onFailure) {
    // Attempts are recorded here, so logins that fail are listed too.
    loginIds.push_back(request.customId);
    Answer(
        "Login",
        [this, request, onSuccess] {
            // Still false between the request and its delivery; a failed login does not reset an
            // earlier one.
            loggedIn_ = true;
            GameBackendLoginResult result;
            result.playerId = "FAKE-" + request.customId;
            result.sessionTicket = "ticket";
            // The balances stay at the result's default unless the request asked for them.
            if (request.infoRequest.getUserVirtualCurrency) result.virtualCurrency = currencies;
            result.accountInfo.titleDisplayName = displayName;
            if (onSuccess) onSuccess(result);
        },
        onFailure);
}

void FakeGameBackend::GetAccountInfo(OnSuccess<GameBackendAccountInfo> onSuccess, OnFailure onFailure) {
    Answer(
        "AccountInfo",
        [this, onSuccess] {
            if (onSuccess) onSuccess(GameBackendAccountInfo{"FAKE", displayName, {}});
        },
        onFailure);
}

void FakeGameBackend::UpdateTitleDisplayName(const std::string& name, OnSuccess<std::string> onSuccess,
                                             OnFailure onFailure) {
    GameBackendError error;
    // Length is counted in bytes, 3 to 25 inclusive: "Al" is refused, and a non-ASCII letter in
    // UTF-8 counts as two or more. This check comes first, so a taken name that is too short
    // reports InvalidParams.
    if (name.size() < 3 || name.size() > 25) error = Refusal("InvalidParams", "Invalid input parameters");
    else if (takenNames.count(name)) error = Refusal("NameNotAvailable", "Name not available");
    Answer(
        "DisplayName",
        [this, name, onSuccess] {
            // A login or account reply queued ahead of this one still carries the old name.
            displayName = name;
            if (onSuccess) onSuccess(name);
        },
        onFailure, error);
}

void FakeGameBackend::UpdatePlayerStatistics(const std::vector<GameBackendStatistic>& statistics,
                                             std::function<void()> onSuccess, OnFailure onFailure) {
    Answer(
        "Statistics",
        [this, statistics, onSuccess] {
            // Posts are appended, not merged by name, and the leaderboard rows do not change.
            postedStatistics.insert(postedStatistics.end(), statistics.begin(), statistics.end());
            if (onSuccess) onSuccess();
        },
        onFailure);
}

void FakeGameBackend::GetLeaderboard(const std::string&, int startPosition, int maxResults,
                                     OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess,
                                     OnFailure onFailure) {
    Answer(
        "Leaderboard",
        [this, startPosition, maxResults, onSuccess] {
            // Rows keep the test's order and are not sorted. With positions 0 to 4, a start of 2
            // and a maximum of 2 give rows 2 and 3. The statistic name is ignored.
            std::vector<GameBackendLeaderboardEntry> rows;
            for (const auto& row : leaderboard)
                if (row.position >= startPosition && static_cast<int>(rows.size()) < maxResults) rows.push_back(row);
            if (onSuccess) onSuccess(rows);
        },
        onFailure);
}

void FakeGameBackend::GetLeaderboardAroundPlayer(const std::string&, int,
                                                 OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess,
                                                 OnFailure onFailure) {
    Answer(
        "AroundPlayer",
        [this, onSuccess] {
            std::vector<GameBackendLeaderboardEntry> rows;
            // Without an own entry the call still succeeds, with an empty list.
            if (ownEntry) rows.push_back(*ownEntry);
            if (onSuccess) onSuccess(rows);
        },
        onFailure);
}

void FakeGameBackend::ExecuteCloudFunction(const std::string& functionName, const nlohmann::json& parameter,
                                           bool generatePlayStreamEvent, OnSuccess<GameBackendCloudResult> onSuccess,
                                           OnFailure onFailure) {
    const CloudCall call{functionName, parameter, generatePlayStreamEvent};
    cloudCalls.push_back(call);
    // The handler runs during the request, not in Deliver(), and runs even if the function is
    // listed in `failing`. With no handler the result is JSON null, which counts as success; only
    // std::nullopt is a failure.
    std::optional<nlohmann::json> result = cloud ? cloud(call) : std::optional<nlohmann::json>(nlohmann::json());
    GameBackendError error;
    if (!result) error = Refusal("CloudScriptNotFound", functionName + " failed");
    Answer(
        functionName,
        [functionName, result, onSuccess] {
            // Dereferencing is sound because a missing result set the error above, and Answer()
            // then drops this closure.
            if (onSuccess) onSuccess(GameBackendCloudResult{functionName, *result, {}});
        },
        onFailure, error);
}

} // namespace platform
