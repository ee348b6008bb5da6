/*
 * Fills an HTTP response either from a JSON value or from a fixed refusal.
 */
#include "JsonReplies.h"

#include <httplib.h>

void JsonReplies::Send(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void JsonReplies::Send(httplib::Response& res, const ErrorReply& error) {
    res.status = error.status;
    // The text is sent byte for byte, since parsing and dumping it again could change its length.
    res.set_content(std::string(error.body), "application/json");
}

void JsonReplies::Send(httplib::Response& res, const ErrorReply& error, int retryAfterSeconds) {
    Send(res, error);
    // The wait goes in a header, so the body keeps its length.
    res.set_header("Retry-After", std::to_string(retryAfterSeconds));
}
