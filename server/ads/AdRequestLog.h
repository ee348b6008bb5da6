#pragma once
// What the ad network remembers of each ad it served, by the game's request
// id: which tracking events have fired, and for rewarded kinds whether the
// completion has been paid out. A reward is granted once per completed request.
// Handlers run on the server's worker threads, so every call takes the lock.
#include <map>
#include <mutex>
#include <set>
#include <string>

class AdRequestLog {
public:
    enum class Claim { Granted, NotCompleted, AlreadyGranted, Unknown, NotRewarded };

    // False when the request id was already used for another ad.
    bool Serve(const std::string& request, const std::string& unit, const std::string& kind);
    // False for an unknown request or an event out of order (complete before start).
    bool Track(const std::string& request, const std::string& event);
    Claim ClaimReward(const std::string& request);
    bool Completed(const std::string& request) const;

    static bool IsRewardedKind(const std::string& kind);

private:
    struct Served {
        std::string unit;
        std::string kind;
        std::set<std::string> events;
        bool rewardGranted = false;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Served> served_;
};
