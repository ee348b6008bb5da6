#pragma once
// The referral calls of the REST backend, both behind the "jwt" login:
//   GET /user/invites                       the accounts registered with the caller's code
//   GET /user/transactions/history?pageNumber=P&pageSize=S
//                                           the referral rewards paid to the caller, newest first
#include <functional>
#include <optional>

#include "ServerStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class ReferralRoutes {
public:
    static constexpr int kLargestPage = 100;

    // authenticate: the account behind the request's login, or none with the refusal already set.
    using Authenticate = std::function<std::optional<Account>(const httplib::Request&, httplib::Response&)>;

    ReferralRoutes(ServerStore& store, Authenticate authenticate)
        : store_(store), authenticate_(std::move(authenticate)) {}

    void Mount(httplib::Server& server);

private:
    void Invites(const httplib::Request& req, httplib::Response& res);
    void History(const httplib::Request& req, httplib::Response& res);

    ServerStore& store_;
    Authenticate authenticate_;
};
