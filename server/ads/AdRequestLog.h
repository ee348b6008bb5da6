#pragma once
// What the ad network remembers of each ad it served, by the game's request
// id: which tracking events have fired, and for rewarded kinds whether the
// completion has been paid out. A reward is granted once per completed request.
// Handlers run on the server's worker threads, so every call takes the lock.
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>

class AdRequestLog {
public:
    enum class Claim { Granted, NotCompleted, AlreadyGranted, Unknown, NotRewarded };

    static constexpr std::size_t kMostRemembered = 20000; // the oldest ads are forgotten beyond this

    // False when the request id was already used for another ad. A completion
    // counts only minWatchSeconds (or later) after the ad's start.
    bool Serve(const std::string& request, const std::string& unit, const std::string& kind, double minWatchSeconds);
    // False for an unknown request or an event out of order (complete before
    // start, or sooner after it than the ad runs).
    bool Track(const std::string& request, const std::string& event);
    Claim ClaimReward(const std::string& request);
    bool Completed(const std::string& request) const;

    static bool IsRewardedKind(const std::string& kind);

private:
    struct Served {
        std::string unit;
        std::string kind;
        double minWatchSeconds = 0;
        std::set<std::string> events;
        std::chrono::steady_clock::time_point startedAt;
        bool rewardGranted = false;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Served> served_;
    std::deque<std::string> order_; // request ids, oldest first
};
