/*
 * Supplies the emulator's clock, its day number and the command-line flags for its limits. Now is
 * the one source of time: Today is derived from it, so a replaced clock moves both.
 */
#include "gamebackend/GameBackendRules.h"

#include <chrono>

#include <CLI/CLI.hpp>

std::int64_t GameBackendRules::Now() const {
    if (now) return now();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t GameBackendRules::Today() const { return DayNumber(Now()); }

// Rounds down to the UTC day: 86399 gives 19700101 and 86400 gives 19700102. These numbers can be
// compared for order, but their difference is not a count of days.
std::int64_t GameBackendRules::DayNumber(std::int64_t secondsSinceEpoch) {
    using namespace std::chrono;
    const sys_days day = floor<days>(sys_seconds{seconds{secondsSinceEpoch}});
    const year_month_day date{day};
    return static_cast<int>(date.year()) * 10000 + static_cast<unsigned>(date.month()) * 100 +
           static_cast<unsigned>(date.day());
}

// Binds flags to the fields, which keep their defaults when a flag is absent; this object must
// still exist when the app parses.
void GameBackendRules::AddOptions(CLI::App& app) {
    app.add_option("--gamebackend-title", titleId, "title id the game-backend emulator answers (default B71CK)");
    app.add_option("--daily-earning-cap", dailyEarningCap, "sats a player may earn per server day (default 100)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--daily-withdraw-allowance", dailyWithdrawAllowance,
                   "sats a player may withdraw per server day (default 200)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--shortest-level-seconds", shortestLevelSeconds,
                   "fewest seconds from a level's start to a paid win (default 0)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--free-spins-per-day", freeSpinsPerDay, "lucky-wheel spins per server day (default 3)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--ticket-lifetime", ticketLifetimeSeconds, "session ticket lifetime in seconds (default 86400)")
        ->check(CLI::PositiveNumber);
}
