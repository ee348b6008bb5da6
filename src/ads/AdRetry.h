#pragma once
// The wait before loading a failed ad unit again: 2, 4, 8, 16, 32, 64 seconds,
// then 64 seconds for every later attempt.
#include <algorithm>
#include <cmath>

class AdRetry {
public:
    static float DelayFor(int attempt) { return std::pow(2.0f, static_cast<float>(std::min(6, attempt))); }
};
