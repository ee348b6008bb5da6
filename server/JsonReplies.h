#pragma once
// The JSON answers of every module of the local services: a body with its
// status (texts that are not valid UTF-8 are replaced, never thrown on), and
// the backend's fixed refusals, with a Retry-After where the caller may try again.
#include <nlohmann/json.hpp>

#include "ErrorReplies.h"

namespace httplib {
struct Response;
}

class JsonReplies {
public:
    static void Send(httplib::Response& res, int status, const nlohmann::ordered_json& body);
    static void Send(httplib::Response& res, const ErrorReply& error);
    static void Send(httplib::Response& res, const ErrorReply& error, int retryAfterSeconds);
};
