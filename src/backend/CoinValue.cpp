/*
 * Turns coin amounts into display text: InCurrency converts coins to dollars, divides by the rate
 * and leaves rounding and separators to Grouped.
 */
#include "backend/CoinValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string CoinValue::Grouped(double value, int decimals) {
    if (!std::isfinite(value)) return kNoRate;
    char text[128];
    // Formatted without its sign, so the grouping below counts digits only.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
    const std::string digits(text);
    const std::size_t whole = std::min(digits.find('.'), digits.size());
    // The sign is kept only if a nonzero digit survives rounding: -0.001 with 2 decimals gives
    // "0.00", not "-0.00".
    const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
    std::string out = negative ? "-" : "";
    // A "," before every group of three whole digits but the first.
    for (std::size_t i = 0; i < whole; ++i) {
        // For 1234567 there are 7 whole digits, so commas fall before positions 1 and 4:
        // "1,234,567".
        if (i > 0 && (whole - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    out.append(digits, whole, std::string::npos);
    return out;
}

std::string CoinValue::InCurrency(long long coins, double rate) {
    // Written as a negation so that a NaN rate is turned away along with zero and negative ones.
    if (!(rate > 0)) return kNoRate;
    return Grouped(Dollars(coins) / rate, 11);
}
