#include "ScoreVerifier.h"

#include "ServerCrypto.h"

std::string ScoreVerifier::CanonicalText(const ScoreReport& report) {
    return "score=" + std::to_string(report.score) + "&type=" + report.type +
           "&timestamp=" + std::to_string(report.timestamp) + "&gameId=" + std::to_string(report.gameId) + "&";
}

std::string ScoreVerifier::Sign(std::string_view text) const {
    return ServerCrypto::Base64(ServerCrypto::HmacSha256(key_, text));
}

ReportCheck ScoreVerifier::Check(const ScoreReport& report, std::int64_t nowMs) const {
    // The signature covers the text; the text must say what the fields say,
    // or a signed text could carry different numbers.
    const std::string text = CanonicalText(report);
    if (key_.empty() || report.gameId != 5 || text != report.message) return ReportCheck::BadSignature;
    if (!ServerCrypto::SameText(Sign(text), report.signature)) return ReportCheck::BadSignature;
    if (report.timestamp < nowMs - kOldestMs || report.timestamp > nowMs + kAheadMs) return ReportCheck::Stale;
    return ReportCheck::Valid;
}
