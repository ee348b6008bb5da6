#pragma once
// Whether a score report was made by the game: its text must be the canonical
// text of its own fields, its signature the HMAC of that text under the shared
// key, and its timestamp recent (at most seven days old, at most five minutes
// ahead of this machine's clock).
#include <cstdint>
#include <string>
#include <string_view>

struct ScoreReport {
    std::int32_t score = 0;
    std::string type;
    std::string signature;
    std::int64_t timestamp = 0;
    std::int64_t gameId = 0;
    std::string message;
};

enum class ReportCheck { Valid, BadSignature, Stale };

class ScoreVerifier {
public:
    static constexpr std::int64_t kOldestMs = 7LL * 24 * 3600 * 1000;
    static constexpr std::int64_t kAheadMs = 5LL * 60 * 1000;

    explicit ScoreVerifier(std::string signingKey) : key_(std::move(signingKey)) {}

    static std::string CanonicalText(const ScoreReport& report);
    std::string Sign(std::string_view text) const;
    ReportCheck Check(const ScoreReport& report, std::int64_t nowMs) const;

private:
    std::string key_;
};
