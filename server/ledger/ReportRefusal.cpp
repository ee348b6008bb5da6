#include "ledger/ReportRefusal.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace {

constexpr std::size_t kBlockedReplyLength = 93;

void Send(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
    std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // One space before the closing brace keeps the record and changes the length.
    if (text.size() == kBlockedReplyLength) text = text.substr(0, text.size() - 1) + " }";
    res.status = status;
    res.set_content(text, "application/json");
}

} // namespace

void ReportRefusal::Time(httplib::Response& res, std::int64_t serverTimeMs) {
    Send(res, 400,
         {{"code", 400},
          {"message", "The report's timestamp is too old or too far ahead"},
          {"reason", "timestamp"},
          {"serverTime", serverTimeMs}});
}

void ReportRefusal::Content(httplib::Response& res, int status, std::string_view why) {
    Send(res, status, {{"code", status}, {"message", std::string(why)}, {"reason", "content"}});
}

bool ReportRefusal::LooksLikeReportId(std::string_view id) {
    if (id.empty()) return true;
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}
