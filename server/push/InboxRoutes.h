#pragma once
// The backend's calls about messages, for the signed-in player ("jwt"):
//   PUT /user/fcm                                  the push token and the switch
//   GET /user/notifications                        the inbox, newest first
//   PUT /user/notifications?notificationId=ID      marks one of the player's own messages read
// and the notify command's side: store a message and push it to the player's device.
#include <cstdint>
#include <optional>
#include <string>

#include "ServerStore.h"
#include "TokenSigner.h"
#include "push/PushStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class InboxRoutes {
public:
    InboxRoutes(ServerStore& accounts, PushStore& push, TokenSigner signer)
        : accounts_(accounts), push_(push), signer_(std::move(signer)) {}

    void Mount(httplib::Server& server);

    // Stores the message in the account's inbox and, with the switch on,
    // queues it for the account's device. The message id, or an error text.
    static std::optional<std::int64_t> Notify(ServerStore& accounts, PushStore& push, const std::string& email,
                                              const std::string& subject, const std::string& message,
                                              std::string& error);

private:
    std::optional<Account> Authenticate(const httplib::Request& req, httplib::Response& res);
    void PutToken(const httplib::Request& req, httplib::Response& res);
    void ListMessages(const httplib::Request& req, httplib::Response& res);
    void MarkRead(const httplib::Request& req, httplib::Response& res);

    ServerStore& accounts_;
    PushStore& push_;
    TokenSigner signer_;
};
