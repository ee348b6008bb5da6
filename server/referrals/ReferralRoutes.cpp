/*
 * Serves a caller's invited accounts and reward history as JSON. Mount binds the two paths to
 * handlers that first run authenticate_, then query the store for the account it returned and
 * reply through Answer. Whose data is read therefore comes from the login and not from a query
 * parameter. The mounted handlers keep a pointer to this object, so it must outlive the server's
 * use of them.
 */
#include "referrals/ReferralRoutes.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "referrals/ReferralProgram.h"

namespace {

using nlohmann::ordered_json;

void Answer(httplib::Response& res, int status, const ordered_json& body) {
    res.status = status;
    // Invalid UTF-8 in a stored email or note is replaced here, where the default handler would
    // throw.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

// A query number in [least, most], the fallback when absent, none when malformed.
std::optional<int> QueryNumber(const httplib::Request& req, const char* name, int fallback, int least, int most) {
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    // Six digits at most keep stoi from overflowing: 999999 goes on to the range check, while -1,
    // 1.5 and an empty value are refused here.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < least || value > most) return std::nullopt;
    return value;
}

} // namespace

void ReferralRoutes::Mount(httplib::Server& server) {
    server.Get("/user/invites", [this](const auto& req, auto& res) { Invites(req, res); });
    server.Get("/user/transactions/history", [this](const auto& req, auto& res) { History(req, res); });
}

void ReferralRoutes::Invites(const httplib::Request& req, httplib::Response& res) {
    auto account = authenticate_(req, res);
    if (!account) return;
    ordered_json invites = ordered_json::array();
    for (const Account& invitee : store_.ReferredBy(account->referralCode))
        invites.push_back(
            {{"_id", std::to_string(invitee.id)}, {"email", invitee.email}, {"referral_id", invitee.referralCode}});
    // Counted before the list is moved into the body.
    const auto count = invites.size();
    Answer(res, 200, {{"code", 200}, {"message", "invites"}, {"invites", std::move(invites)}, {"totalCount", count}});
}

void ReferralRoutes::History(const httplib::Request& req, httplib::Response& res) {
    auto account = authenticate_(req, res);
    if (!account) return;
    const auto page = QueryNumber(req, "pageNumber", 0, 0, 100000);
    const auto size = QueryNumber(req, "pageSize", 10, 1, kLargestPage);
    if (!page || !size) return Answer(res, 400, {{"code", 400}, {"message", "pageNumber from 0, pageSize 1 to 100"}});
    ordered_json data = ordered_json::array();
    // Pages count from 0, so page 2 of size 10 skips 20 rows; the largest product, 100000 * 100,
    // still fits an int.
    for (const ReferralReward& reward : store_.ReferralRewards(account->id, *page * *size, *size))
        data.push_back({{"amount", reward.amount},
                        {"type", reward.type},
                        {"description", reward.type == ReferralProgram::kType ? "referral reward" : reward.note},
                        {"email", reward.inviteeEmail}});
    // The rows on this page, not the length of the whole history.
    const auto count = data.size();
    Answer(res, 200, {{"code", 200}, {"message", "history"}, {"data", std::move(data)}, {"count", count}});
}
