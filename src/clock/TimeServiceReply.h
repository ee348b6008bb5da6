#pragma once
// The time service's JSON reply. Only `datetime` is read; every other member
// is ignored, and a reply without it is malformed.
#include <string>
#include <string_view>

#include "clock/DateTime.h"
#include "engine/Result.h"

struct TimeServiceReply {
    std::string datetime;

    static engine::Result<TimeServiceReply> Read(std::string_view body);
    // The reply's instant on the player's wall clock.
    engine::Result<DateTime> LocalDateTime(int localOffsetSeconds) const;
};

struct HttpFetch;
// The wall-clock time a finished fetch of the time service gives, or why it gives none.
engine::Result<DateTime> ReadServiceTime(const HttpFetch& fetch, int localOffsetSeconds);
