/*
 * Turns an outcome of the game backend into the JSON reply the client reads. A success is wrapped
 * and sent straight away. A refusal first looks up its fixed codes in one table, then builds its
 * envelope and goes out under the same HTTP status that the body repeats as "code". No state is
 * kept between calls.
 */
#include "gamebackend/GameBackendWire.h"

#include <httplib.h>

namespace {

struct ErrorName {
    int httpCode;
    const char* status;
    const char* name;
    int errorCode;
};

// The switch has no default, so a compiler can warn when a new WireError lacks its row.
ErrorName NameOf(WireError error) {
    switch (error) {
        case WireError::InvalidParams: return {400, "BadRequest", "InvalidParams", 1000};
        case WireError::AccountNotFound: return {400, "BadRequest", "AccountNotFound", 1001};
        case WireError::NotAuthenticated: return {401, "Unauthorized", "NotAuthenticated", 1074};
        case WireError::NotAuthorized: return {400, "BadRequest", "NotAuthorized", 1089};
        case WireError::NameNotAvailable: return {400, "BadRequest", "NameNotAvailable", 1058};
        case WireError::InvalidTitleId: return {400, "BadRequest", "InvalidTitleId", 1004};
        case WireError::CloudScriptNotFound: return {400, "BadRequest", "CloudScriptNotFound", 1123};
        case WireError::RateLimited: return {429, "TooManyRequests", "APIClientRequestRateLimitExceeded", 1199};
        case WireError::InternalError: return {500, "InternalServerError", "InternalServerError", 1110};
    }
    // Reached only by a value outside the enumerators; it answers like InternalError.
    return {500, "InternalServerError", "InternalServerError", 1110};
}

void Send(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // With the replace handler, invalid UTF-8 in a string becomes U+FFFD; the default handler
    // would throw here.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

} // namespace

void GameBackendWire::Ok(httplib::Response& res, const nlohmann::json& data) {
    Send(res, 200, {{"code", 200}, {"status", "OK"}, {"data", data}});
}

nlohmann::json GameBackendWire::Envelope(WireError error, const std::string& message, const nlohmann::json& details) {
    const ErrorName name = NameOf(error);
    nlohmann::json body = {{"code", name.httpCode},
                           {"status", name.status},
                           {"error", name.name},
                           {"errorCode", name.errorCode},
                           {"errorMessage", message}};
    // A null, Fail's default, leaves the key out; an empty object is still written.
    if (!details.is_null()) body["errorDetails"] = details;
    return body;
}

void GameBackendWire::Fail(httplib::Response& res, WireError error, const std::string& message,
                           const nlohmann::json& details) {
    Send(res, NameOf(error).httpCode, Envelope(error, message, details));
}
