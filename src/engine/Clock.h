#pragma once
// The wall clock the game reads for "now". Tests put a ManualClock in the world
// so day changes and timers can be driven without waiting.
#include <chrono>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint NowUtc() const = 0;
    // Offset of the player's local time from UTC, in seconds.
    virtual int LocalUtcOffsetSeconds() const = 0;
    TimePoint NowLocal() const { return NowUtc() + std::chrono::seconds(LocalUtcOffsetSeconds()); }
    // Seconds since the Unix epoch, UTC.
    double UnixSeconds() const;
};

class SystemClock final : public Clock {
public:
    TimePoint NowUtc() const override { return std::chrono::system_clock::now(); }
    int LocalUtcOffsetSeconds() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{}, int utcOffsetSeconds = 0)
        : now_(start), offset_(utcOffsetSeconds) {}
    TimePoint NowUtc() const override { return now_; }
    int LocalUtcOffsetSeconds() const override { return offset_; }
    void Set(TimePoint t) { now_ = t; }
    void Advance(std::chrono::duration<double> d) {
        now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(d);
    }
    void SetUtcOffset(int seconds) { offset_ = seconds; }

private:
    TimePoint now_;
    int offset_;
};

} // namespace engine
