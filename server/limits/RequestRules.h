#pragma once
// Checks made on every request before its route runs:
//   - a state-changing call (POST, PUT, PATCH, DELETE) must name one of the
//     server's own host names in "Host" (a page on another site that points
//     its own name at 127.0.0.1 is refused: DNS rebinding), and its "Origin",
//     when there is one, must be one of those names too (a form posted by a
//     foreign page is refused) -> 403;
//   - a known path asked with the wrong method -> 405 with "Allow".
// The game sends no "Origin"; browsers always do on cross-site posts.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class RequestRules {
public:
    // names: the server's own host names besides 127.0.0.1, localhost and ::1.
    explicit RequestRules(const std::vector<std::string>& names);

    // Sets the pre-routing and error handlers of the server; a guarded
    // server's connection also learns when each request has its headers.
    void Mount(httplib::Server& server) const;

    // True when the request is refused (the reply is set).
    bool Refuse(const httplib::Request& req, httplib::Response& res) const;
    void AnswerWrongMethod(const httplib::Request& req, httplib::Response& res) const;

    // "name", "name:port", "[v6]:port" -> the name, lower-case.
    static std::string HostName(std::string_view host);

private:
    bool IsOwnName(std::string_view host) const;
    bool IsOwnOrigin(std::string_view origin) const;

    std::set<std::string> names_;
};
