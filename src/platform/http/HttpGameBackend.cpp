/*
 * Turns each backend call into a JSON POST and its reply into a typed result or a
 * GameBackendError. Calls that need a session go through PostSigned, which wraps the caller's
 * failure handler with a single login and resend; the login itself uses Post directly. Post adds
 * the ticket and hands whatever comes back to Deliver, which picks success or failure from the
 * envelope. The ticket and the last login request are the state the calls share: a login replaces
 * both, and later calls depend on them.
 */
#include "platform/http/HttpGameBackend.h"

namespace platform {

using json = nlohmann::json;

namespace {

// A missing or non-integer member reads as 0, so a code sent as the text "200" does not pass the
// check in Deliver.
int IntOf(const json& object, const char* name) {
    auto member = object.find(name);
    return member != object.end() && member->is_number_integer() ? member->get<int>() : 0;
}

// Accepts values that are not objects, because callers pass nested members and unparsed bodies
// straight in; those read as empty text.
std::string TextOf(const json& object, const char* name) {
    if (!object.is_object()) return {};
    auto member = object.find(name);
    return member != object.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// For requests that got no usable HTTP reply. The error name differs from "NotAuthenticated", so
// PostSigned passes it on without trying a login.
GameBackendError TransportError(const HttpError& error) {
    GameBackendError out{error.status, "ServiceUnavailable", error.error.empty() ? "no answer" : error.error, {}};
    out.errorReport = HttpGameBackend::ReportOf(out);
    return out;
}

} // namespace

HttpGameBackend::HttpGameBackend(std::shared_ptr<HttpClient> http, std::string baseUrl, std::string titleId)
    : http_(std::move(http)), baseUrl_(std::move(baseUrl)), titleId_(std::move(titleId)) {
    // Post appends "Client/" directly, so the base must end in a slash: "x/api" becomes "x/api/"
    // and the call "GetLeaderboard" goes to "x/api/Client/GetLeaderboard". An empty base stays
    // empty.
    if (!baseUrl_.empty() && baseUrl_.back() != '/') baseUrl_ += '/';
}

std::string HttpGameBackend::ReportOf(const GameBackendError& error) {
    std::string report = error.error + ": " + error.errorMessage;
    return report;
}

// Builds the report as a first line of name and message, then one line per reason. The error
// "BadInput" with message "Check fields" and details {"Name": ["too short", "taken"]} gives
// "BadInput: Check fields", "Name: too short" and "Name: taken".
GameBackendError HttpGameBackend::ErrorFromEnvelope(int httpStatus, const json& envelope) {
    GameBackendError error{httpStatus, TextOf(envelope, "error"), TextOf(envelope, "errorMessage"), {}};
    // Without an error name the body was not the service's envelope, for example a proxy's HTML
    // page, so the HTTP status is the only thing left to report.
    if (error.error.empty()) {
        error.error = "UnreadableReply";
        error.errorMessage = "the service answered HTTP " + std::to_string(httpStatus) + " without its envelope";
    }
    error.errorReport = ReportOf(error);
    // The envelope is const, where operator[] needs an existing key, so contains comes first. A
    // field holding one string instead of a list still gives one line, since iterating a JSON
    // scalar visits it once.
    if (envelope.is_object() && envelope.contains("errorDetails") && envelope["errorDetails"].is_object())
        for (const auto& [field, reasons] : envelope["errorDetails"].items())
            for (const auto& reason : reasons)
                error.errorReport +=
                    "\n" + field + ": " + (reason.is_string() ? reason.get<std::string>() : reason.dump());
    return error;
}

void HttpGameBackend::Post(const std::string& call, const json& body, OnData onData, OnFailure onFailure) {
    HttpRequest request = HttpRequest::Post(baseUrl_ + "Client/" + call);
    request.JsonBody(body.dump());
    request.errorStatusAsReply = true; // refusals carry the service's envelope
    if (!sessionTicket_.empty()) request.Header("X-Authorization", sessionTicket_);
    http_->Send(std::move(request))
        .Then([this, onData, onFailure](const HttpResponse& response) { Deliver(response, onData, onFailure); })
        .Catch([onFailure](const HttpError& error) {
            if (onFailure) onFailure(TransportError(error));
        });
}

void HttpGameBackend::Deliver(const HttpResponse& response, const OnData& onData, const OnFailure& onFailure) {
    // With exceptions off, malformed text gives a discarded value, which fails is_object below and
    // ends as "UnreadableReply".
    const json envelope = json::parse(response.body, nullptr, false);
    // HTTP status and envelope code must both be 200, and data must be an object. The readers
    // passed as onData rely on that, because value() throws on anything but an object.
    const bool ok = response.status == 200 && envelope.is_object() && IntOf(envelope, "code") == 200 &&
                    envelope.contains("data") && envelope["data"].is_object();
    if (ok) {
        if (onData) onData(envelope["data"]);
        return;
    }
    if (onFailure) onFailure(ErrorFromEnvelope(response.status, envelope));
}

// An expired ticket is answered with "NotAuthenticated": log in again, then send once more.
void HttpGameBackend::PostSigned(const std::string& call, const json& body, OnData onData, OnFailure onFailure,
                                 bool mayLogInAgain) {
    // Holds copies of the call and body, since it runs after PostSigned has returned. Errors other
    // than an expired ticket, or an expiry with no earlier login to repeat, go straight to the
    // caller.
    auto retry = [this, call, body, onData, onFailure, mayLogInAgain](const GameBackendError& error) {
        if (!mayLogInAgain || error.error != "NotAuthenticated" || !lastLogin_) {
            if (onFailure) onFailure(error);
            return;
        }
        sessionTicket_.clear();
        LoginWithCustomId(
            *lastLogin_,
            [this, call, body, onData, onFailure](const GameBackendLoginResult&) {
                // Passing false ends the chain: if the resent call is refused with
                // "NotAuthenticated" again, the caller gets that error instead of another login.
                PostSigned(call, body, onData, onFailure, false);
            },
            onFailure);
    };
    Post(call, body, std::move(onData), std::move(retry));
}

// Reads titleId_ when the login is sent, so a title set later with SetTitleId also applies to the
// login that PostSigned repeats.
json HttpGameBackend::LoginBody(const GameBackendLoginRequest& request) const {
    const GameBackendInfoRequest& info = request.infoRequest;
    return {{"TitleId", titleId_},
            {"CustomId", request.customId},
            {"CreateAccount", request.createAccount},
            {"InfoRequestParameters",
             {{"GetUserAccountInfo", info.getUserAccountInfo},
              {"GetPlayerProfile", info.getPlayerProfile},
              {"GetUserVirtualCurrency", info.getUserVirtualCurrency},
              {"GetPlayerStatistics", info.getPlayerStatistics}}}};
}

GameBackendLoginResult HttpGameBackend::ReadLogin(const json& data) {
    GameBackendLoginResult result;
    result.playerId = TextOf(data, "PlayFabId");
    result.sessionTicket = TextOf(data, "SessionTicket");
    result.newlyCreated = data.value("NewlyCreated", false);
    // A reply without the payload leaves the currencies and display name empty instead of failing
    // the login.
    const json payload = data.value("InfoResultPayload", json::object());
    if (payload.contains("UserVirtualCurrency") && payload["UserVirtualCurrency"].is_object())
        for (const auto& [code, amount] : payload["UserVirtualCurrency"].items())
            if (amount.is_number_integer()) result.virtualCurrency[code] = amount.get<int>();
    result.accountInfo.playerId = result.playerId;
    if (payload.contains("PlayerProfile"))
        result.accountInfo.titleDisplayName = TextOf(payload["PlayerProfile"], "DisplayName");
    return result;
}

void HttpGameBackend::LoginWithCustomId(const GameBackendLoginRequest& request,
                                        OnSuccess<GameBackendLoginResult> onSuccess, OnFailure onFailure) {
    // Kept before the outcome is known, so PostSigned can repeat this login even if this attempt
    // fails.
    lastLogin_ = request;
    // Until the reply arrives IsLoggedIn answers false, and Post sends the login without an old
    // ticket in its header.
    sessionTicket_.clear();
    Post(
        "LoginWithCustomID", LoginBody(request),
        [this, onSuccess](const json& data) {
            GameBackendLoginResult result = ReadLogin(data);
            // Stored before onSuccess runs, because PostSigned resends its call from that callback
            // and needs the new ticket in the header.
            sessionTicket_ = result.sessionTicket;
            if (onSuccess) onSuccess(result);
        },
        std::move(onFailure));
}

void HttpGameBackend::GetAccountInfo(OnSuccess<GameBackendAccountInfo> onSuccess, OnFailure onFailure) {
    PostSigned(
        "GetAccountInfo", json::object(),
        [onSuccess](const json& data) {
            const json account = data.value("AccountInfo", json::object());
            GameBackendAccountInfo info{TextOf(account, "PlayFabId"),
                                        TextOf(account.value("TitleInfo", json::object()), "DisplayName"),
                                        TextOf(account, "Created")};
            if (onSuccess) onSuccess(info);
        },
        std::move(onFailure), true);
}

void HttpGameBackend::UpdateTitleDisplayName(const std::string& displayName, OnSuccess<std::string> onSuccess,
                                             OnFailure onFailure) {
    PostSigned(
        "UpdateUserTitleDisplayName", {{"DisplayName", displayName}},
        [onSuccess](const json& data) {
            if (onSuccess) onSuccess(TextOf(data, "DisplayName"));
        },
        std::move(onFailure), true);
}

void HttpGameBackend::UpdatePlayerStatistics(const std::vector<GameBackendStatistic>& statistics,
                                             std::function<void()> onSuccess, OnFailure onFailure) {
    json entries = json::array();
    for (const auto& statistic : statistics)
        entries.push_back({{"StatisticName", statistic.name}, {"Value", statistic.value}});
    PostSigned(
        "UpdatePlayerStatistics", {{"Statistics", entries}},
        [onSuccess](const json&) {
            if (onSuccess) onSuccess();
        },
        std::move(onFailure), true);
}

// Rows that are not objects are dropped, while a row lacking a member stays with 0 or empty text
// in its place. Without a "Leaderboard" member the result is an empty list, which still counts as
// success.
std::vector<GameBackendLeaderboardEntry> HttpGameBackend::ReadLeaderboard(const json& data) {
    std::vector<GameBackendLeaderboardEntry> entries;
    const json list = data.value("Leaderboard", json::array());
    for (const auto& row : list)
        if (row.is_object())
            entries.push_back({IntOf(row, "Position"), TextOf(row, "PlayFabId"), TextOf(row, "DisplayName"),
                               IntOf(row, "StatValue")});
    return entries;
}

void HttpGameBackend::GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults,
                                     OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess,
                                     OnFailure onFailure) {
    const json body = {{"StatisticName", statisticName},
                       {"StartPosition", startPosition},
                       {"MaxResultsCount", maxResults},
                       {"ProfileConstraints", {{"ShowDisplayName", true}}}};
    PostSigned(
        "GetLeaderboard", body,
        [onSuccess](const json& data) {
            if (onSuccess) onSuccess(ReadLeaderboard(data));
        },
        std::move(onFailure), true);
}

void HttpGameBackend::GetLeaderboardAroundPlayer(const std::string& statisticName, int maxResults,
                                                 OnSuccess<std::vector<GameBackendLeaderboardEntry>> onSuccess,
                                                 OnFailure onFailure) {
    const json body = {{"StatisticName", statisticName},
                       {"MaxResultsCount", maxResults},
                       {"ProfileConstraints", {{"ShowDisplayName", true}}}};
    PostSigned(
        "GetLeaderboardAroundPlayer", body,
        [onSuccess](const json& data) {
            if (onSuccess) onSuccess(ReadLeaderboard(data));
        },
        std::move(onFailure), true);
}

void HttpGameBackend::ExecuteCloudFunction(const std::string& functionName, const json& parameter,
                                           bool generatePlayStreamEvent, OnSuccess<GameBackendCloudResult> onSuccess,
                                           OnFailure onFailure) {
    json body = {{"FunctionName", functionName}, {"GeneratePlayStreamEvent", generatePlayStreamEvent}};
    // A null parameter is left out of the body altogether, not sent as a JSON null.
    if (!parameter.is_null()) body["FunctionParameter"] = parameter;
    PostSigned(
        "ExecuteCloudScript", body,
        [onSuccess, functionName](const json& data) {
            // A function that ran and failed still arrives through onSuccess, with functionError
            // set to "name: message". onFailure is for calls the service refused or that got no
            // answer, so callers must check both.
            GameBackendCloudResult result{functionName, data.value("FunctionResult", json()), {}};
            if (data.contains("Error") && data["Error"].is_object())
                result.functionError = TextOf(data["Error"], "Error") + ": " + TextOf(data["Error"], "Message");
            if (onSuccess) onSuccess(result);
        },
        std::move(onFailure), true);
}

} // namespace platform
