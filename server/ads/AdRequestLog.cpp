#include "ads/AdRequestLog.h"

bool AdRequestLog::IsRewardedKind(const std::string& kind) {
    return kind == "rewarded" || kind == "rewarded_interstitial";
}

bool AdRequestLog::Serve(const std::string& request, const std::string& unit, const std::string& kind) {
    std::lock_guard lock(mutex_);
    return served_.emplace(request, Served{unit, kind, {}, false}).second;
}

bool AdRequestLog::Track(const std::string& request, const std::string& event) {
    std::lock_guard lock(mutex_);
    auto it = served_.find(request);
    if (it == served_.end()) return false;
    auto& events = it->second.events;
    // A completion only counts for an ad that was seen starting.
    if (event == "complete" && !events.contains("start")) return false;
    events.insert(event);
    return true;
}

bool AdRequestLog::Completed(const std::string& request) const {
    std::lock_guard lock(mutex_);
    auto it = served_.find(request);
    return it != served_.end() && it->second.events.contains("complete");
}

AdRequestLog::Claim AdRequestLog::ClaimReward(const std::string& request) {
    std::lock_guard lock(mutex_);
    auto it = served_.find(request);
    if (it == served_.end()) return Claim::Unknown;
    Served& ad = it->second;
    if (!IsRewardedKind(ad.kind)) return Claim::NotRewarded;
    if (!ad.events.contains("complete")) return Claim::NotCompleted;
    if (ad.rewardGranted) return Claim::AlreadyGranted;
    ad.rewardGranted = true;
    return Claim::Granted;
}
