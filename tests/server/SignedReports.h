#pragma once
// Score reports signed as the game signs them, for tests that post straight
// to the server.
#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/ScoreSigner.h"

namespace signed_reports {

inline std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

inline std::string Body(const std::string& key, std::int64_t score, const std::string& type,
                        const std::string& reportId, std::int64_t timestamp = NowMs()) {
    const std::string text = ScoreSigner::CanonicalText(static_cast<std::int32_t>(score), type, timestamp);
    nlohmann::json body = {
        {"score", score},         {"type", type}, {"signature", ScoreSigner::getHMACBase64Text(key, text)},
        {"timestamp", timestamp}, {"gameId", 5},  {"message", text},
        {"reportId", reportId}};
    return body.dump();
}

// A distinct well-formed report id for each n.
inline std::string Id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

} // namespace signed_reports
