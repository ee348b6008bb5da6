#pragma once
// The one clock every time service of the local services reads: this
// machine's time moved by an offset, so the same-day, next-day and
// earlier-day paths of the game's timers can be tried. The offset is set at
// start (--clock-offset) and moved while running by the loopback-only admin
// call POST /admin/clock (offset=SECONDS sets it, advance=SECONDS adds to it).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace httplib {
class Server;
}

class ServerClock {
public:
    explicit ServerClock(int64_t offsetSeconds = 0) : offset_(offsetSeconds) {}

    std::chrono::system_clock::time_point Now() const {
        return std::chrono::system_clock::now() + std::chrono::seconds(offset_.load());
    }
    int64_t Offset() const { return offset_.load(); }
    // year * 10000 + month * 100 + day of Now() on the UTC calendar.
    int DayNumberUtc() const;
    void SetOffset(int64_t seconds) { offset_.store(seconds); }
    void Advance(int64_t seconds) { offset_.fetch_add(seconds); }

    // The admin call; it answers 403 to any peer that is not this machine.
    void MountAdmin(httplib::Server& server);
    static bool FromLoopback(const std::string& remoteAddress);

private:
    std::atomic<int64_t> offset_;
};
