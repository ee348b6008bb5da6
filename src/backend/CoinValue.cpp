#include "backend/CoinValue.h"

#include <cmath>
#include <cstdio>

std::string CoinValue::Grouped(double value, int decimals) {
    if (!std::isfinite(value)) return kNoRate;
    char text[128];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
    std::string digits(text);
    const auto point = digits.find('.');
    std::string whole = digits.substr(0, point), rest = point == std::string::npos ? "" : digits.substr(point);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
    return (negative ? "-" : "") + whole + rest;
}

std::string CoinValue::InCurrency(long long coins, double rate) {
    if (!(rate > 0)) return kNoRate;
    return Grouped(Dollars(coins) / rate, 11);
}
