#pragma once
// A calendar date-time as the clocks keep it: a wall-clock reading (no zone
// attached) counted in microseconds from 01/01/0001 00:00:00, the earliest
// value and the one a clock holds before it has heard from any time service.
//
// Two text forms are read: the stored form MM/dd/yyyy HH:mm:ss, and the
// ISO-8601 form the time services send, whose UTC offset is applied so the
// result is the same instant on the player's own wall clock.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace engine {
class Clock;
}

class DateTime {
public:
    static constexpr int64_t kMicrosPerSecond = 1'000'000;

    DateTime() = default;
    static DateTime MinValue() { return DateTime(); }
    // Fields out of range give an error rather than a rolled-over date.
    static engine::Result<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0, int64_t micros = 0);
    // The player's wall clock now.
    static DateTime LocalNow(const engine::Clock& clock);

    // MM/dd/yyyy HH:mm:ss, every field zero-padded, nothing else around it.
    static engine::Result<DateTime> ParseText(std::string_view text);
    // yyyy-MM-ddTHH:mm:ss[.fraction](Z|+HH:MM|-HH:MM|+HHMM|-HHMM), moved from
    // its offset to the wall clock localOffsetSeconds east of UTC. Without an
    // offset the reading is taken as already local.
    static engine::Result<DateTime> ParseIso8601(std::string_view text, int localOffsetSeconds);
    // Whichever of the two forms the text is in (the template time script's
    // reply), surrounding blanks and line breaks ignored.
    static engine::Result<DateTime> ParseAny(std::string_view text, int localOffsetSeconds);

    std::string Text() const;     // MM/dd/yyyy HH:mm:ss
    std::string DateText() const; // MM/dd/yyyy
    std::string TimeText() const; // HH:mm:ss
    // year * 10000 + month * 100 + day: a later calendar day is a larger number.
    int DayNumber() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    DateTime AddSeconds(double seconds) const;
    // this - earlier, in seconds.
    double SecondsSince(const DateTime& earlier) const;
    int64_t micros() const { return micros_; }

    auto operator<=>(const DateTime&) const = default;

private:
    explicit DateTime(int64_t micros) : micros_(micros) {}
    struct Civil {
        int year, month, day;
    };
    Civil CivilDate() const;
    int64_t MicrosOfDay() const;

    int64_t micros_ = 0;
};
