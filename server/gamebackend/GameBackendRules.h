#pragma once
// The money rules of the game-backend emulator, all settings of the server
// (command-line flags), and the clock it reads the server day from.
#include <cstdint>
#include <functional>
#include <string>

namespace CLI {
class App;
}

struct GameBackendRules {
    std::string titleId = "B71CK";
    // Sats a player may earn in one server day (level wins and wheel prizes together).
    std::int64_t dailyEarningCap = 100;
    // Sats a player may withdraw in one server day.
    std::int64_t dailyWithdrawAllowance = 200;
    // Fewest seconds between a level play's start and its paid win (0: no floor).
    std::int64_t shortestLevelSeconds = 0;
    // Free spins of the lucky wheel per server day.
    std::int64_t freeSpinsPerDay = 3;
    // A login's session ticket lasts this long (the hosted service: 24 h).
    std::int64_t ticketLifetimeSeconds = 24 * 3600;
    // Highest score "UpdateHighScore" accepts.
    std::int64_t maxHighScore = 100000000;
    // Calls one player may make per minute before the rate-limit error.
    std::int64_t callsPerMinute = 600;
    // Seconds since the epoch; tests move it.
    std::function<std::int64_t()> now;

    std::int64_t Now() const;
    // The server's day in UTC as year * 10000 + month * 100 + day.
    std::int64_t Today() const;
    static std::int64_t DayNumber(std::int64_t secondsSinceEpoch);

    void AddOptions(CLI::App& app);
};
