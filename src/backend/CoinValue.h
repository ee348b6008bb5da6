#pragma once
// What coins are worth: 0.0000002 US dollars each, a withdrawal from 50000
// coins (0.01 US dollars) on, and the number forms the withdraw screen shows:
// "{0:N6}" and "{0:N11}", fixed decimals with "," between groups of thousands.
#include <string>

class CoinValue {
public:
    static constexpr double kDollarsPerCoin = 0.0000002;
    static constexpr int kMinimumWithdrawal = 50000;
    // Shown for a currency whose rate is 0 or unknown, instead of dividing by it.
    static constexpr const char* kNoRate = "\u2014";

    static double Dollars(long long coins) { return static_cast<double>(coins) * kDollarsPerCoin; }
    // "{0:Nd}": 1234.5 with 2 decimals is "1,234.50".
    static std::string Grouped(double value, int decimals);
    // The coins' worth in a currency of this rate (US dollars per unit), 11 decimals; kNoRate for no rate.
    static std::string InCurrency(long long coins, double rate);
};
