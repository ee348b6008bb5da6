/*
 * Writes the members in a fixed order and computes the MAC over those exact bytes, so a reordered
 * member or a missing closing "&" gives a different signature.
 */
#include "backend/ScoreSigner.h"

#include "platform/Crypto.h"

std::string ScoreSigner::CanonicalText(std::int32_t score, std::string_view type, std::int64_t timestampMs) {
    std::string text = "score=" + std::to_string(score);
    text += "&type=";
    text += type;
    text += "&timestamp=" + std::to_string(timestampMs);
    text += "&gameId=" + std::to_string(kGameId) + "&";
    return text;
}

std::string ScoreSigner::getHMACBase64Text(std::string_view signingKey, std::string_view text) {
    if (signingKey.empty()) return {};
    auto mac = platform::HmacSha256(signingKey, text);
    if (!mac) return {};
    return platform::Base64Encode(*mac);
}
