#pragma once
// The hosted game-backend service's reply envelopes: {"code", "status",
// "data"} on success, {"code", "status", "error", "errorCode",
// "errorMessage", "errorDetails"} on a refusal. Each error name has one fixed
// code, as the client keys on the name.
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
struct Response;
}

enum class WireError {
    InvalidParams,
    AccountNotFound,
    NotAuthenticated,
    NotAuthorized,
    NameNotAvailable,
    InvalidTitleId,
    CloudScriptNotFound,
    RateLimited,
    InternalError,
};

class GameBackendWire {
public:
    static void Ok(httplib::Response& res, const nlohmann::json& data);
    static void Fail(httplib::Response& res, WireError error, const std::string& message,
                     const nlohmann::json& details = nullptr);
    static nlohmann::json Envelope(WireError error, const std::string& message, const nlohmann::json& details);
};
