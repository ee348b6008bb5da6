/*
 * Turns away state-changing requests addressed to a foreign host or sent from a foreign origin,
 * and corrects the reply when a known path was asked with the wrong method. Mount hooks both into
 * the server: Refuse runs before routing, AnswerWrongMethod once an error status is set. Both
 * header checks reduce their value with HostName and look it up in one set of names filled at
 * construction. The handlers keep a pointer to this object, so it must outlive the server.
 */
#include "limits/RequestRules.h"

#include <httplib.h>

#include <algorithm>
#include <map>

#include "limits/DeadlineStream.h"

namespace {

// The methods of each path of the backend and the clocks.
const std::map<std::string, std::string, std::less<>> kAllowed = {
    {"/", "GET"},
    {"/time", "GET"},
    {"/api/ip", "GET"},
    {"/gettime.php", "GET"},
    {"/timemanager.php", "GET"},
    {"/user/register", "POST"},
    {"/user/login", "POST"},
    {"/user/forget", "POST"},
    {"/user/scores", "GET, POST"},
};

bool ChangesState(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

void Forbid(httplib::Response& res, const char* why) {
    res.status = 403;
    res.set_content(std::string(R"({"code":403,"message":")") + why + "\"}", "application/json");
}

} // namespace

RequestRules::RequestRules(const std::vector<std::string>& names) : names_{"127.0.0.1", "localhost", "::1"} {
    for (const std::string& name : names)
        if (!name.empty() && name != "0.0.0.0" && name != "::") names_.insert(HostName(name));
}

std::string RequestRules::HostName(std::string_view host) {
    std::string name;
    // "[::1]:48620" has its bracket at 4, so three characters from 1 give "::1". "localhost:48620"
    // has a single colon and is cut to "localhost".
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        name = std::string(host.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else {
        const auto colon = host.find(':');
        // More than one colon: a bare IPv6 address without a port.
        name = std::string(colon != std::string_view::npos && host.find(':', colon + 1) == std::string_view::npos
                               ? host.substr(0, colon)
                               : host);
    }
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

bool RequestRules::IsOwnName(std::string_view host) const { return names_.count(HostName(host)) > 0; }

bool RequestRules::IsOwnOrigin(std::string_view origin) const {
    const auto scheme = origin.find("://");
    if (scheme == std::string_view::npos) return false; // "null" and the like
    const std::string_view rest = origin.substr(scheme + 3);
    return IsOwnName(rest.substr(0, rest.find('/')));
}

bool RequestRules::Refuse(const httplib::Request& req, httplib::Response& res) const {
    if (!ChangesState(req.method)) return false;
    if (!IsOwnName(req.get_header_value("Host"))) {
        Forbid(res, "This server does not answer to that host name");
        return true;
    }
    if (req.has_header("Origin") && !IsOwnOrigin(req.get_header_value("Origin"))) {
        Forbid(res, "Requests from other web pages are refused");
        return true;
    }
    return false;
}

void RequestRules::AnswerWrongMethod(const httplib::Request& req, httplib::Response& res) const {
    // A route may itself answer 404 on a known path; that reply stays when the method is listed. A
    // PUT to /user/login becomes 405 with "Allow: POST".
    if (res.status != 404) return;
    auto allowed = kAllowed.find(req.path);
    if (allowed == kAllowed.end() || allowed->second.find(req.method) != std::string::npos) return;
    res.status = 405;
    res.set_header("Allow", allowed->second);
    res.set_content(R"({"code":405,"message":"Method not allowed"})", "application/json");
}

void RequestRules::Mount(httplib::Server& server) const {
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        DeadlineStream::HeadersRead();
        return Refuse(req, res) ? httplib::Server::HandlerResponse::Handled
                                : httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler(
        [this](const httplib::Request& req, httplib::Response& res) { AnswerWrongMethod(req, res); });
}
