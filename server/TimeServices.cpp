/*
 * Serves the current time over HTTP in several text formats, plus a fixed page at the root. Mount
 * registers the handlers; each time handler asks the injected clock on every request and passes
 * the result to one formatter. The formatters all go through LocalParts, so every answer is in
 * this machine's local time zone.
 */
#include "TimeServices.h"

#include <httplib.h>

#include <ctime>

#include <nlohmann/json.hpp>

namespace {

std::tm LocalParts(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
    // Fills the caller's own struct; plain localtime would share one static result between the
    // threads that answer requests.
    localtime_r(&seconds, &parts);
    return parts;
}

std::string Format(std::chrono::system_clock::time_point t, const char* pattern) {
    std::tm parts = LocalParts(t);
    char out[64];
    // strftime returns 0 when the text doesn't fit, which would give an empty string. The longest
    // pattern used here yields 19 characters, well within 64.
    std::size_t length = std::strftime(out, sizeof out, pattern, &parts);
    return std::string(out, length);
}

constexpr const char* kProbePage =
    "<!doctype html><html><head><title>Brindlewick local services</title></head>"
    "<body><p>Brindlewick local services are running.</p></body></html>";

} // namespace

std::string TimeServices::IsoWithOffset(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    std::tm parts = LocalParts(t);
    const long offset = parts.tm_gmtoff;
    const auto micros = duration_cast<microseconds>(t.time_since_epoch()).count() % 1000000;
    char out[64];
    // The sign is printed on its own and the digits come from the absolute offset. With -12600
    // seconds that is '-', 12600 / 3600 = 3 and 1800 / 60 = 30, so "-03:30"; an offset of -1800
    // still shows its minus as "-00:30".
    std::snprintf(out, sizeof out, "%s.%06lld%c%02ld:%02ld", Format(t, "%Y-%m-%dT%H:%M:%S").c_str(),
                  static_cast<long long>(micros < 0 ? micros + 1000000 : micros), offset < 0 ? '-' : '+',
                  (offset < 0 ? -offset : offset) / 3600, ((offset < 0 ? -offset : offset) % 3600) / 60);
    return out;
}

std::string TimeServices::SlashedDateTime(std::chrono::system_clock::time_point t) {
    return Format(t, "%m/%d/%Y %H:%M:%S");
}

std::string TimeServices::DateSlashTime(std::chrono::system_clock::time_point t) {
    return Format(t, "%Y-%m-%d/%H:%M:%S");
}

std::string TimeServices::DateSpaceTime(std::chrono::system_clock::time_point t) {
    return Format(t, "%Y-%m-%d %H:%M:%S");
}

void TimeServices::Mount(httplib::Server& server, Now now) {
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content(kProbePage, "text/html"); });
    // The clock is captured by value because the handler runs long after Mount has returned.
    server.Get("/api/ip", [now](const httplib::Request&, httplib::Response& res) {
        nlohmann::json reply = {{"datetime", IsoWithOffset(now())}, {"client_ip", "127.0.0.1"}};
        res.set_content(reply.dump(), "application/json");
    });
    server.Get("/gettime.php", [now](const httplib::Request&, httplib::Response& res) {
        res.set_content(SlashedDateTime(now()), "text/plain");
    });
    server.Get("/timemanager.php", [now](const httplib::Request&, httplib::Response& res) {
        res.set_content(DateSlashTime(now()), "text/plain");
    });
    server.Get("/time", [now](const httplib::Request&, httplib::Response& res) {
        res.set_content(DateSpaceTime(now()), "text/plain");
    });
}
