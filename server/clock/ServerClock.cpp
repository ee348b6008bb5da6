/*
 * Turns the shifted clock into a calendar day and lets callers on this machine read or move the
 * offset over HTTP. The offset is a single atomic value, so a change takes effect at the next
 * Now() on any thread without a lock.
 */
#include "clock/ServerClock.h"

#include <httplib.h>

#include <charconv>
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Whole seconds, at most a century either way; anything else is refused.
bool ReadSeconds(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that does not fit, so rest == end is what refuses
    // "12x". It takes a leading minus but no plus sign or space.
    auto [rest, error] = std::from_chars(text.data(), end, out);
    constexpr int64_t kCentury = int64_t{100} * 366 * 86400;
    return error == std::errc() && rest == end && !text.empty() && out >= -kCentury && out <= kCentury;
}

void Answer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

} // namespace

int ServerClock::DayNumberUtc() const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Now());
    std::tm parts{};
    // gmtime_r fills the local struct instead of a buffer shared between threads. Its years count
    // from 1900 and its months from 0, hence the additions below.
    gmtime_r(&seconds, &parts);
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

bool ServerClock::FromLoopback(const std::string& remoteAddress) {
    // The last form is IPv4 loopback as an IPv6 socket reports it. The match is by exact text, so
    // other 127.x addresses are refused.
    return remoteAddress == "127.0.0.1" || remoteAddress == "::1" || remoteAddress == "::ffff:127.0.0.1";
}

void ServerClock::MountAdmin(httplib::Server& server) {
    server.Get("/admin/clock", [this](const httplib::Request& req, httplib::Response& res) {
        if (!FromLoopback(req.remote_addr)) return Answer(res, 403, {{"error", "loopback only"}});
        Answer(res, 200, {{"offset", Offset()}});
    });
    server.Post("/admin/clock", [this](const httplib::Request& req, httplib::Response& res) {
        if (!FromLoopback(req.remote_addr)) return Answer(res, 403, {{"error", "loopback only"}});
        int64_t seconds = 0;
        const bool setting = req.has_param("offset"), advancing = req.has_param("advance");
        // Equal flags mean both parameters or neither were given, and both cases are refused.
        if (setting == advancing || !ReadSeconds(req.get_param_value(setting ? "offset" : "advance"), seconds))
            return Answer(res, 400, {{"error", "give either offset=SECONDS or advance=SECONDS"}});
        if (setting) SetOffset(seconds);
        else Advance(seconds);
        Answer(res, 200, {{"offset", Offset()}});
    });
}
