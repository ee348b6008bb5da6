#pragma once
// What the backend accepts of the reports of the time-based gifts, besides a
// good signature: a daily reward at most once per account and server day and
// no larger than the calendar's largest day, a bonus-spin prize no larger than
// the wheel's largest coin segment, a spin price no dearer than the price
// list. The bounds are read from the game's own content at start.
#include <cstdint>
#include <filesystem>
#include <string_view>

class RewardReportRules {
public:
    enum class Verdict { Allowed, OncePerServerDay, OutOfBounds };

    int dailyRewardMax = 0;
    int spinPrizeMax = 0;
    int spinPriceMax = 0;

    // From Popups/DailyReward.json and Popups/BonusSpin.json; a missing file leaves its bound at 0.
    static RewardReportRules FromContent(const std::filesystem::path& contentFolder);

    // Allowed for every other kind of report.
    Verdict Check(std::string_view type, std::int32_t amount) const;
    static bool IsOncePerDay(std::string_view type) { return type == "DAILY_REWARD"; }
};
