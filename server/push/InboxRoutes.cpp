/*
 * Serves the signed-in player's push settings and inbox, and stores messages on behalf of the
 * notify command. Each route first calls Authenticate, which either yields the account or has
 * already written the error reply, so a handler simply returns on an empty result. The handlers
 * then use that account's id for every store call, so a request cannot choose whose data it
 * touches. Notify bypasses the routes and finds its account by e-mail.
 */
#include "push/InboxRoutes.h"

#include <httplib.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "ErrorReplies.h"
#include "JsonReplies.h"

namespace {

using nlohmann::ordered_json;

void Reply(httplib::Response& res, const ErrorReply& error) { JsonReplies::Send(res, error); }
void Reply(httplib::Response& res, const ordered_json& body) { JsonReplies::Send(res, 200, body); }

std::int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::int64_t> MessageId(const std::string& text) {
    // Eighteen digits is the longest length that fits std::int64_t whatever the digits are, so
    // stoll cannot throw; its maximum has nineteen. Signs and spaces are refused too.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

} // namespace

void InboxRoutes::Mount(httplib::Server& server) {
    server.Put("/user/fcm", [this](const auto& req, auto& res) { PutToken(req, res); });
    server.Get("/user/notifications", [this](const auto& req, auto& res) { ListMessages(req, res); });
    server.Put("/user/notifications", [this](const auto& req, auto& res) { MarkRead(req, res); });
}

std::optional<Account> InboxRoutes::Authenticate(const httplib::Request& req, httplib::Response& res) {
    auto accountId = signer_.Check(req.get_header_value("jwt"), NowSeconds());
    // The account is looked up on every request, not taken from the token alone, so a block takes
    // effect while an earlier token still checks out.
    auto account = accountId ? accounts_.FindById(*accountId) : std::nullopt;
    if (!account) Reply(res, ErrorReplies::kNotLoggedIn);
    else if (account->blocked) Reply(res, ErrorReplies::kAccountBlocked);
    else return account;
    return std::nullopt;
}

void InboxRoutes::PutToken(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    auto token = body.is_object() ? body.find("fcmToken") : body.end();
    auto on = body.is_object() ? body.find("notification") : body.end();
    // The object test comes first and each end() test precedes its dereference; reordering them
    // would dereference an end iterator. The 512 limit counts bytes, and an empty token is
    // accepted.
    if (!body.is_object() || token == body.end() || !token->is_string() || token->size() > 512 || on == body.end() ||
        !on->is_boolean())
        return Reply(res, ErrorReplies::kBadRequest);
    if (!push_.SetSwitch(account->id, token->get<std::string>(), on->get<bool>()))
        return Reply(res, ErrorReplies::kStorageFailed);
    Reply(res, ordered_json{
                   {"fcmToken", token->get<std::string>()}, {"notification", on->get<bool>()}, {"message", "saved"}});
}

void InboxRoutes::ListMessages(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    ordered_json data = ordered_json::array();
    int unread = 0;
    for (const InboxMessage& message : push_.Messages(account->id)) {
        unread += message.isRead ? 0 : 1;
        data.push_back({{"id", message.id},
                        {"subject", message.subject},
                        {"message", message.message},
                        {"is_read", message.isRead},
                        {"user_id", account->id},
                        {"createdAt", message.createdAt},
                        {"updatedAt", message.updatedAt}});
    }
    // The unread count goes out as a string: two unread messages give "2", not 2.
    Reply(res, ordered_json{{"code", 200}, {"data", data}, {"unreadNotification", std::to_string(unread)}});
}

void InboxRoutes::MarkRead(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    auto id = MessageId(req.get_param_value("notificationId"));
    if (!id) return Reply(res, ErrorReplies::kBadRequest);
    // A message of another account gets the same 404 as an unknown id, so the reply does not
    // reveal that it exists.
    if (!push_.MarkRead(account->id, *id)) {
        res.status = 404;
        res.set_content(R"({"code":404,"message":"no such notification"})", "application/json");
        return;
    }
    Reply(res, ordered_json{{"code", 200}, {"message", "notification marked read"}});
}

std::optional<std::int64_t> InboxRoutes::Notify(ServerStore& accounts, PushStore& push, const std::string& email,
                                                const std::string& subject, const std::string& message,
                                                std::string& error) {
    auto account = accounts.FindByEmail(email);
    if (!account) {
        error = "no account for " + email;
        return std::nullopt;
    }
    // The message is stored first because the queued delivery carries its id.
    auto id = push.AddMessage(account->id, subject, message);
    if (!id) {
        error = "the message could not be stored";
        return std::nullopt;
    }
    const PushSwitch device = push.Switch(account->id);
    // A failed queueing fills the error but still returns the id, so a caller can find both set.
    // With the switch off or no token, the message just stays in the inbox.
    if (device.on && !device.token.empty() && !push.Queue(device.token, subject, message, *id))
        error = "stored, but it could not be queued for the device";
    return id;
}
