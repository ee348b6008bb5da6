#include "limits/AttemptLimiter.h"

void AttemptLimiter::Forget(std::deque<Clock::time_point>& times, Clock::time_point now) const {
    while (!times.empty() && times.front() + window_ <= now) times.pop_front();
}

int AttemptLimiter::WaitFor(std::deque<Clock::time_point>& times, Clock::time_point now) const {
    Forget(times, now);
    if (times.size() < most_) return 0;
    const auto wait = std::chrono::ceil<std::chrono::seconds>(times.front() + window_ - now);
    return static_cast<int>(std::max<std::int64_t>(1, wait.count()));
}

int AttemptLimiter::RetryAfter(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto found = attempts_.find(key);
    return found == attempts_.end() ? 0 : WaitFor(found->second, now);
}

void AttemptLimiter::Count(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (attempts_.size() >= kMostKeys && !attempts_.count(key)) MakeRoom(now);
    attempts_[key].push_back(now);
}

int AttemptLimiter::Take(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto found = attempts_.find(key);
    if (found != attempts_.end()) {
        if (const int wait = WaitFor(found->second, now)) return wait;
        found->second.push_back(now);
        return 0;
    }
    if (attempts_.size() >= kMostKeys) MakeRoom(now);
    attempts_[key].push_back(now);
    return 0;
}

// Drops keys whose attempts have all expired; if none have, starts over:
// under such a flood every key is suspect anyway.
void AttemptLimiter::MakeRoom(Clock::time_point now) {
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        Forget(it->second, now);
        it = it->second.empty() ? attempts_.erase(it) : std::next(it);
    }
    if (attempts_.size() >= kMostKeys) attempts_.clear();
}
