/*
 * Serves the game's client calls over HTTP, reading JSON bodies and answering through
 * GameBackendWire. Login turns a custom id into a player and a session ticket; the other calls go
 * through Signed, which checks ticket, rate and body in that order before the handler runs.
 * Handlers therefore receive a known player id and a JSON object, and check only their own
 * members. Data comes from the store, while ExecuteCloudScript passes its work to CloudFunctions.
 * The call counters are the state kept here, shared by the server's threads under rateMutex_.
 */
#include "gamebackend/GameBackendRoutes.h"

#include <httplib.h>

#include "ServerCrypto.h"
#include "gamebackend/GameBackendWire.h"

namespace {

using json = nlohmann::json;

std::optional<json> BodyObject(const httplib::Request& req) {
    // A call without parameters may come with no body at all; it is read as an empty object, not
    // refused.
    if (req.body.empty()) return json::object();
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value,
    // which is no object and so fails the next test together with arrays, numbers and null.
    json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    return body;
}

// Counts code points by skipping UTF-8 continuation bytes, which have the bit form 10xxxxxx. An
// "é" is the bytes C3 A9: C3 is counted, A9 masked with C0 gives 80 and is skipped, so the count
// is 1 and not 2.
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The id and the name appear twice, once in the row itself and once in its nested Profile.
json Entry(const LeaderboardRow& row) {
    return {{"PlayFabId", row.playFabId},
            {"DisplayName", row.displayName},
            {"StatValue", row.value},
            {"Position", row.position},
            {"Profile", {{"PlayerId", row.playFabId}, {"DisplayName", row.displayName}}}};
}

// A member that is missing or not a JSON integer, such as "10" or 10.0, gives the fallback instead
// of an error; range checks are left to the caller.
int IntegerMember(const json& body, const char* name, int fallback) {
    auto member = body.find(name);
    return member != body.end() && member->is_number_integer() ? member->get<int>() : fallback;
}

} // namespace

// The lambdas registered here and in Signed keep a pointer to this object, so it must stay in
// place for as long as the server may answer calls.
void GameBackendRoutes::Mount(httplib::Server& server) {
    // Login is registered without Signed because it has no ticket to show yet: it is the call that
    // issues one.
    server.Post("/gamebackend/Client/LoginWithCustomID",
                [this](const httplib::Request& req, httplib::Response& res) { Login(req, res); });
    Signed(server, "GetAccountInfo", &GameBackendRoutes::AccountInfo);
    Signed(server, "GetPlayerProfile", &GameBackendRoutes::PlayerProfile);
    Signed(server, "UpdateUserTitleDisplayName", &GameBackendRoutes::DisplayName);
    Signed(server, "GetUserInventory", &GameBackendRoutes::Inventory);
    Signed(server, "ExecuteCloudScript", &GameBackendRoutes::CloudScript);
    Signed(server, "UpdatePlayerStatistics", &GameBackendRoutes::Statistics);
    Signed(server, "GetLeaderboard", &GameBackendRoutes::Leaderboard);
    Signed(server, "GetLeaderboardAroundPlayer", &GameBackendRoutes::AroundPlayer);
}

// A call after login: the session ticket, the rate limit, a JSON object body.
void GameBackendRoutes::Signed(httplib::Server& server, const char* call, Handler handler) {
    // The call name is used only now, to build the path; the lambda captures the handler by value
    // and does not need the name later.
    server.Post(std::string("/gamebackend/Client/") + call,
                [this, handler](const httplib::Request& req, httplib::Response& res) {
                    auto player = Authenticate(req, res);
                    // Authenticate has already written the error answer when it returns no player,
                    // so nothing more may be sent here.
                    if (!player) return;
                    // Checked after the ticket, since the count is kept per player, and before the
                    // body is parsed, so calls over the limit cost no parsing.
                    if (!WithinRate(*player))
                        return GameBackendWire::Fail(res, WireError::RateLimited, "Too many calls; slow down.");
                    auto body = BodyObject(req);
                    if (!body)
                        return GameBackendWire::Fail(res, WireError::InvalidParams, "The body is not a JSON object.");
                    (this->*handler)(*player, *body, res);
                });
}

// Returns the player the ticket belongs to, or writes the error itself and returns nothing. An
// empty header skips the store and gets its own message; an unknown ticket and an expired one
// share the other.
std::optional<std::string> GameBackendRoutes::Authenticate(const httplib::Request& req, httplib::Response& res) {
    const std::string ticket = req.get_header_value("X-Authorization");
    auto player = ticket.empty() ? std::nullopt : store_.PlayerOfTicket(ticket, rules_.Now());
    if (!player)
        GameBackendWire::Fail(
            res, WireError::NotAuthenticated,
            ticket.empty() ? "This call needs a session ticket." : "The session ticket is not valid or has expired.");
    return player;
}

// Counts calls in fixed windows of one clock minute, not over the last 60 seconds. With a limit of
// 600, call 600 passes and call 601 is refused until the minute number changes. Refused calls are
// counted too.
bool GameBackendRoutes::WithinRate(const std::string& player) {
    std::lock_guard lock(rateMutex_);
    const std::int64_t minute = rules_.Now() / 60;
    // A player seen for the first time gets a zeroed pair. The names are references into the map,
    // so the changes below are kept.
    auto& [window, count] = calls_[player];
    if (window != minute) window = minute, count = 0;
    return ++count <= rules_.callsPerMinute;
}

// Checks the title, then the custom id, then finds or creates the player, and stores the ticket
// before sending it. A ticket that could not be stored is never handed out, as later calls would
// not find it.
void GameBackendRoutes::Login(const httplib::Request& req, httplib::Response& res) {
    auto body = BodyObject(req);
    if (!body) return GameBackendWire::Fail(res, WireError::InvalidParams, "The body is not a JSON object.");
    const std::string titleId = body->value("TitleId", std::string());
    const auto customId = body->find("CustomId");
    if (titleId != rules_.titleId)
        return GameBackendWire::Fail(res, WireError::InvalidTitleId, "Invalid title id",
                                     {{"TitleId", {"unknown title"}}});
    // The type test comes before the reads as a string, which would throw on another type. The
    // limit of 100 counts bytes, not characters.
    if (customId == body->end() || !customId->is_string() || customId->get<std::string>().empty() ||
        customId->get<std::string>().size() > 100)
        return GameBackendWire::Fail(res, WireError::InvalidParams, "Invalid input parameters",
                                     {{"CustomId", {"The CustomId field is required (1-100 characters)."}}});
    // Without CreateAccount in the body an unknown id is an error; no account is made unasked.
    auto player = store_.Login(customId->get<std::string>(), body->value("CreateAccount", false));
    if (!player) return GameBackendWire::Fail(res, WireError::AccountNotFound, "User not found");
    // The player id in front makes the ticket readable, but it is not parsed later: PlayerOfTicket
    // looks up the whole string.
    const std::string ticket = player->playFabId + "-" + ServerCrypto::RandomHex(24);
    if (!store_.StoreTicket(ticket, player->playFabId, rules_.Now() + rules_.ticketLifetimeSeconds))
        return GameBackendWire::Fail(res, WireError::InternalError, "The session could not be started.");
    json data = {{"SessionTicket", ticket},
                 {"PlayFabId", player->playFabId},
                 {"NewlyCreated", player->newlyCreated},
                 {"InfoResultPayload", LoginPayload(player->playFabId, *body)}};
    GameBackendWire::Ok(res, data);
}

// Adds only the sections that the request's flags ask for; with no flags the payload is an empty
// object.
json GameBackendRoutes::LoginPayload(const std::string& player, const json& body) {
    const json wanted = body.value("InfoRequestParameters", json::object());
    json payload = json::object();
    if (wanted.is_object() && wanted.value("GetUserVirtualCurrency", false))
        payload["UserVirtualCurrency"] = store_.Currencies(player);
    if (wanted.is_object() && wanted.value("GetPlayerProfile", false)) {
        payload["PlayerProfile"] = {{"PlayerId", player}};
        // A player without a name gets no DisplayName member at all, rather than an empty one.
        if (auto name = store_.DisplayName(player)) payload["PlayerProfile"]["DisplayName"] = *name;
    }
    if (wanted.is_object() && wanted.value("GetUserAccountInfo", false)) {
        payload["AccountInfo"] = {{"PlayFabId", player}, {"TitleInfo", json::object()}};
        if (auto name = store_.DisplayName(player)) payload["AccountInfo"]["TitleInfo"]["DisplayName"] = *name;
    }
    return payload;
}

void GameBackendRoutes::AccountInfo(const std::string& player, const json&, httplib::Response& res) {
    json titleInfo = json::object();
    if (auto name = store_.DisplayName(player)) titleInfo["DisplayName"] = *name;
    GameBackendWire::Ok(res, {{"AccountInfo", {{"PlayFabId", player}, {"TitleInfo", titleInfo}}}});
}

void GameBackendRoutes::PlayerProfile(const std::string& player, const json&, httplib::Response& res) {
    json profile = {{"PlayerId", player}};
    if (auto name = store_.DisplayName(player)) profile["DisplayName"] = *name;
    GameBackendWire::Ok(res, {{"PlayerProfile", profile}});
}

void GameBackendRoutes::DisplayName(const std::string& player, const json& body, httplib::Response& res) {
    auto name = body.find("DisplayName");
    // A missing name or one that is no string counts as length 0 and so falls to the same check as
    // a name that is too short. Past that check, the iterator is known to point at a string.
    const std::size_t length = name != body.end() && name->is_string() ? CharacterCount(name->get<std::string>()) : 0;
    if (length < 3 || length > 25)
        return GameBackendWire::Fail(res, WireError::InvalidParams, "Invalid input parameters",
                                     {{"DisplayName", {"The display name must be 3 to 25 characters long."}}});
    switch (store_.SetDisplayName(player, name->get<std::string>())) {
        // Answers with the name as it was sent, which is also how it was stored.
        case NameOutcome::Set: return GameBackendWire::Ok(res, {{"DisplayName", *name}});
        case NameOutcome::Taken: return GameBackendWire::Fail(res, WireError::NameNotAvailable, "Name not available");
        case NameOutcome::Failed: break;
    }
    GameBackendWire::Fail(res, WireError::InternalError, "The name could not be kept.");
}

void GameBackendRoutes::Inventory(const std::string& player, const json&, httplib::Response& res) {
    // The day is turned before the balances are read, so the redeemed counter shows 0 on the first
    // call of a new day. The result is not needed here: false also means that the day had already
    // begun.
    store_.StartDay(player, rules_.Today());
    GameBackendWire::Ok(res, {{"Inventory", json::array()}, {"VirtualCurrency", store_.Currencies(player)}});
}

void GameBackendRoutes::CloudScript(const std::string& player, const json& body, httplib::Response& res) {
    auto name = body.find("FunctionName");
    if (name == body.end() || !name->is_string())
        return GameBackendWire::Fail(res, WireError::InvalidParams, "Invalid input parameters",
                                     {{"FunctionName", {"The FunctionName field is required."}}});
    // A missing parameter becomes JSON null, which the functions read as a parameter without
    // members.
    const json parameter = body.value("FunctionParameter", json());
    auto result = functions_.Run(player, name->get<std::string>(), parameter);
    // Only an unknown name is an error at this level. A function that refuses, for example for too
    // little balance, still goes out through Ok with success false inside FunctionResult.
    if (!result)
        return GameBackendWire::Fail(res, WireError::CloudScriptNotFound,
                                     "No function named " + name->get<std::string>() + " was found to execute");
    GameBackendWire::Ok(res, {{"FunctionName", *name},
                              {"Revision", 1},
                              {"FunctionResult", *result},
                              {"Logs", json::array()},
                              {"ExecutionTimeSeconds", 0.0}});
}

// "PlayerScore" is written only by the "UpdateHighScore" function.
void GameBackendRoutes::Statistics(const std::string& player, const json& body, httplib::Response& res) {
    auto statistics = body.find("Statistics");
    if (statistics == body.end() || !statistics->is_array())
        return GameBackendWire::Fail(res, WireError::InvalidParams, "Invalid input parameters",
                                     {{"Statistics", {"The Statistics field is required."}}});
    // Three passes: check each entry, refuse the reserved name, then write. One bad entry thus
    // refuses the whole list before anything is stored. The contains tests must come first,
    // because reading a missing key from a const JSON object is undefined.
    for (const auto& entry : *statistics)
        if (!entry.is_object() || !entry.contains("StatisticName") || !entry["StatisticName"].is_string() ||
            !entry.contains("Value") || !entry["Value"].is_number_integer())
            return GameBackendWire::Fail(res, WireError::InvalidParams, "Each statistic needs a name and a value.");
    for (const auto& entry : *statistics)
        if (entry["StatisticName"] == "PlayerScore")
            return GameBackendWire::Fail(res, WireError::NotAuthorized,
                                         "This title does not allow the client to write PlayerScore.");
    // The store keeps the higher value, so sending a lower one does not bring a statistic down.
    for (const auto& entry : *statistics)
        store_.RaiseStatistic(player, entry["StatisticName"].get<std::string>(), entry["Value"].get<std::int64_t>());
    GameBackendWire::Ok(res, json::object());
}

// Pages through the ranking: StartPosition counts from 0, so 0 with 10 results gives positions 0
// to 9. A start beyond the last row gives an empty list, not an error.
void GameBackendRoutes::Leaderboard(const std::string&, const json& body, httplib::Response& res) {
    const std::string statistic = body.value("StatisticName", std::string());
    const int start = IntegerMember(body, "StartPosition", 0);
    const int count = IntegerMember(body, "MaxResultsCount", 10);
    if (statistic.empty() || start < 0 || count < 1 || count > 100)
        return GameBackendWire::Fail(res, WireError::InvalidParams, "Invalid input parameters",
                                     {{"MaxResultsCount", {"StatisticName, StartPosition >= 0 and 1-100 results."}}});
    json rows = json::array();
    for (const auto& row : store_.Leaderboard(statistic, start, count)) rows.push_back(Entry(row));
    GameBackendWire::Ok(res, {{"Leaderboard", rows}, {"Version", 0}});
}

// Gives a window of rows with the player near its middle. A player without a value in this
// statistic gets an empty list.
void GameBackendRoutes::AroundPlayer(const std::string& player, const json& body, httplib::Response& res) {
    const std::string statistic = body.value("StatisticName", std::string());
    const int count = IntegerMember(body, "MaxResultsCount", 1);
    if (statistic.empty() || count < 1 || count > 100)
        return GameBackendWire::Fail(res, WireError::InvalidParams, "Invalid input parameters",
                                     {{"MaxResultsCount", {"StatisticName and 1-100 results."}}});
    json rows = json::array();
    if (auto own = store_.PlayerRow(player, statistic)) {
        // Half of the other rows, rounded down, go before the player. At position 10 with count 5
        // the window starts at 10 - 2 = 8 and holds 8 to 12; with count 4 it starts at 9. At
        // position 1 with count 5 the start would be -1 and is held at 0.
        const std::int64_t first = std::max<std::int64_t>(0, own->position - (count - 1) / 2);
        for (const auto& row : store_.Leaderboard(statistic, first, count)) rows.push_back(Entry(row));
    }
    GameBackendWire::Ok(res, {{"Leaderboard", rows}, {"Version", 0}});
}
