/*
 * Gives Unix time with its fraction, and the system's current offset from UTC, daylight saving
 * included.
 */
#include "engine/Clock.h"

#include <ctime>

namespace engine {

double Clock::UnixSeconds() const { return std::chrono::duration<double>(NowUtc().time_since_epoch()).count(); }

int SystemClock::LocalUtcOffsetSeconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

} // namespace engine
