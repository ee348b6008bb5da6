/*
 * Turns a finished fetch into a wall-clock time in three steps, request outcome, JSON text,
 * ISO-8601 date; the first step that fails supplies the error.
 */
#include "clock/TimeServiceReply.h"

#include <nlohmann/json.hpp>

#include "clock/HttpFetch.h"

engine::Result<TimeServiceReply> TimeServiceReply::Read(std::string_view body) {
    // The false argument turns exceptions off, so malformed text comes back as a discarded value
    // and is reported as an Error.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return engine::Error{"time service reply is not a JSON object"};
    const auto it = json.find("datetime");
    if (it == json.end() || !it->is_string()) return engine::Error{"time service reply has no datetime text"};
    return TimeServiceReply{it->get<std::string>()};
}

engine::Result<DateTime> TimeServiceReply::LocalDateTime(int localOffsetSeconds) const {
    return DateTime::ParseIso8601(datetime, localOffsetSeconds);
}

engine::Result<DateTime> ReadServiceTime(const HttpFetch& fetch, int localOffsetSeconds) {
    if (!fetch.ok) return engine::Error{fetch.error};
    const auto reply = TimeServiceReply::Read(fetch.body);
    if (!reply) return engine::Error{reply.error()};
    return reply->LocalDateTime(localOffsetSeconds);
}
