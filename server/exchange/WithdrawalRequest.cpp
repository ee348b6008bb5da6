/*
 * Turns a JSON body into a typed request and then judges it. Parse looks only at presence and
 * type; Check rebuilds the canonical text from the parsed fields and holds the sent message and
 * signature against it. Run Check before acting on the fields, since Parse alone proves nothing
 * about who signed them.
 */
#include "exchange/WithdrawalRequest.h"

#include "ServerCrypto.h"

namespace {

using nlohmann::json;

bool Read(const json& body, const char* name, std::string& out) {
    auto member = body.find(name);
    if (member == body.end() || !member->is_string()) return false;
    out = member->get<std::string>();
    return true;
}

bool Read(const json& body, const char* name, std::int64_t& out) {
    auto member = body.find(name);
    if (member == body.end() || !member->is_number_integer()) return false;
    // 9223372036854775808 is a valid unsigned JSON integer but would not fit the signed result, so
    // it is refused instead of changing its value.
    if (member->is_number_unsigned() && member->get<std::uint64_t>() > INT64_MAX) return false;
    out = member->get<std::int64_t>();
    return true;
}

} // namespace

std::optional<WithdrawalRequest> WithdrawalRequest::Parse(const json& body) {
    WithdrawalRequest r;
    if (!body.is_object() || !Read(body, "address", r.address) || !Read(body, "amountInQEV", r.amountInQEV) ||
        !Read(body, "symbol", r.symbol) || !Read(body, "market", r.market) || !Read(body, "signature", r.signature) ||
        !Read(body, "timestamp", r.timestamp) || !Read(body, "gameId", r.gameId) || !Read(body, "message", r.message))
        return std::nullopt;
    return r;
}

// The order, the names and the closing "&" are part of what is signed; changing one makes existing
// signatures fail.
std::string WithdrawalRequest::CanonicalText() const {
    return "address=" + address + "&amountInQEV=" + std::to_string(amountInQEV) + "&symbol=" + symbol +
           "&market=" + market + "&timestamp=" + std::to_string(timestamp) + "&gameId=" + std::to_string(gameId) + "&";
}

ReportCheck WithdrawalRequest::Check(const ScoreVerifier& verifier, std::int64_t nowMs) const {
    // The signature covers the text, and the text must say what the fields say.
    const std::string text = CanonicalText();
    if (gameId != 5 || text != message || signature.empty()) return ReportCheck::BadSignature;
    if (!ServerCrypto::SameText(verifier.Sign(text), signature)) return ReportCheck::BadSignature;
    // Both ends are inclusive: a request exactly 600000 ms old still passes, one of 600001 ms is
    // stale.
    if (timestamp < nowMs - kOldestMs || timestamp > nowMs + kAheadMs) return ReportCheck::Stale;
    return ReportCheck::Valid;
}
