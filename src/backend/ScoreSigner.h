#pragma once
// The signed form of a score report: the canonical text the backend recomputes,
// and its HMAC-SHA256 in standard Base64 (44 characters with the final "=").
#include <cstdint>
#include <string>
#include <string_view>

class ScoreSigner {
public:
    static constexpr int kGameId = 5;

    // "score=<score>&type=<type>&timestamp=<ms>&gameId=5&"
    static std::string CanonicalText(std::int32_t score, std::string_view type, std::int64_t timestampMs);
    // Empty when the key is empty or the crypto library refused: an unsigned
    // report is never sent.
    static std::string getHMACBase64Text(std::string_view signingKey, std::string_view text);
};
