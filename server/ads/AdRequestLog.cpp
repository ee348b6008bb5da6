#include "ads/AdRequestLog.h"

bool AdRequestLog::IsRewardedKind(const std::string& kind) {
    return kind == "rewarded" || kind == "rewarded_interstitial";
}

bool AdRequestLog::Serve(const std::string& request, const std::string& unit, const std::string& kind,
                         double minWatchSeconds) {
    std::lock_guard lock(mutex_);
    if (!served_.emplace(request, Served{unit, kind, minWatchSeconds, {}, {}, false}).second) return false;
    order_.push_back(request);
    if (order_.size() > kMostRemembered) {
        served_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

bool AdRequestLog::Track(const std::string& request, const std::string& event) {
    std::lock_guard lock(mutex_);
    auto it = served_.find(request);
    if (it == served_.end()) return false;
    Served& ad = it->second;
    const auto now = std::chrono::steady_clock::now();
    if (event == "start" && !ad.events.contains("start")) ad.startedAt = now;
    // A completion only counts for an ad seen starting at least its running time before.
    if (event == "complete") {
        if (!ad.events.contains("start")) return false;
        if (std::chrono::duration<double>(now - ad.startedAt).count() < ad.minWatchSeconds) return false;
    }
    ad.events.insert(event);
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
