#pragma once
// At most `most` attempts per key in any `window`: login, register and forget
// count per address and failed logins per account. Thread-safe; the number
// of keys it remembers is bounded, so a flood of addresses cannot fill memory.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

class AttemptLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMostKeys = 100000;

    AttemptLimiter(std::size_t most, std::chrono::seconds window) : most_(most), window_(window) {}

    // Whole seconds until the key may try again; 0 when it may now.
    int RetryAfter(const std::string& key, Clock::time_point now = Clock::now());
    void Count(const std::string& key, Clock::time_point now = Clock::now());
    // RetryAfter, and when it is 0 the attempt is counted.
    int Take(const std::string& key, Clock::time_point now = Clock::now());

private:
    void Forget(std::deque<Clock::time_point>& times, Clock::time_point now) const;
    int WaitFor(std::deque<Clock::time_point>& times, Clock::time_point now) const;
    void MakeRoom(Clock::time_point now);

    std::size_t most_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> attempts_;
};
