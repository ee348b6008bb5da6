/*
 * Issues and reopens signed play tickets without storing them. Issue joins account, level, a
 * random seed and the time with dots and appends a MAC over that text; Open recomputes the MAC and
 * only then reads the numbers back. Both go through Mac with the same key_, so changing the key or
 * the text layout voids tickets already issued.
 */
#include "verify/PlayTickets.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "ServerCrypto.h"

namespace {

// Plain decimal digits only: no sign, no spaces, no trailing text.
template <class T>
bool ReadNumber(std::string_view text, T& out) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Values too big for T pass
    // this test but fail in from_chars.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Keeps empty parts, so "1..2" gives three, and the views point into text, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

std::string PlayTickets::Mac(std::string_view fields) const {
    // The prefix keeps a ticket's MAC apart from MACs made with the same key over text that starts
    // differently.
    return ServerCrypto::Base64Url(ServerCrypto::HmacSha256(key_, "play ticket:" + std::string(fields)));
}

engine::Result<PlayTicket> PlayTickets::Issue(std::int64_t accountId, int level, std::int64_t nowMs) const {
    const std::string bytes = ServerCrypto::RandomBytes(8);
    if (bytes.size() != 8) return engine::Error{"no secure random source for the seed"};
    PlayTicket ticket{{}, accountId, level, 0, nowMs};
    std::memcpy(&ticket.seed, bytes.data(), sizeof ticket.seed);
    // Account and level must not be negative, because Open accepts digits only and would refuse
    // the sign.
    const std::string fields = std::to_string(accountId) + "." + std::to_string(level) + "." +
                               std::to_string(ticket.seed) + "." + std::to_string(nowMs);
    ticket.id = fields + "." + Mac(fields);
    return ticket;
}

engine::Result<PlayTicket> PlayTickets::Open(std::string_view id) const {
    const engine::Error notOurs{"the play ticket was not issued by this server"};
    // The four numbers and four dots take at most 75 characters and the MAC about 43, so real ids
    // fit; longer text is dropped before any hashing.
    if (id.size() > 160) return notOurs;
    const auto parts = Split(id, '.');
    if (parts.size() != 5) return notOurs;
    // Cuts off the last part and its dot: "7.12.99.1000.MAC" leaves "7.12.99.1000", exactly the
    // text Issue signed.
    const std::string_view fields = id.substr(0, id.size() - parts[4].size() - 1);
    if (!ServerCrypto::SameText(Mac(fields), parts[4])) return notOurs;
    PlayTicket ticket;
    ticket.id = std::string(id);
    if (!ReadNumber(parts[0], ticket.accountId) || !ReadNumber(parts[1], ticket.level) ||
        !ReadNumber(parts[2], ticket.seed) || !ReadNumber(parts[3], ticket.issuedMs))
        return notOurs;
    return ticket;
}
