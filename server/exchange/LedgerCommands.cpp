// The operator's ledger commands of brindlewick-server:
//   credit EMAIL AMOUNT REASON --data DIR   a support grant (or, negative, a correction), with its reason
//   ledger EMAIL --data DIR                 the account's ledger lines, oldest first, and their total
#include <charconv>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "LocalServer.h"
#include "ServerStore.h"

namespace {

// The most one grant may move: a typing slip must not mint a fortune.
constexpr std::int64_t kLargestGrant = 100'000'000;
constexpr std::size_t kLongestReason = 200;

// The whole text must be one decimal number: "-500" gives -500, while "12x" stops before the end
// and "+5" does not parse at all. A number too large for 64 bits comes back as an error, so it is
// refused like a malformed one.
std::optional<std::int64_t> GrantAmount(const std::string& text) {
    std::int64_t amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (error != std::errc() || end != text.data() + text.size() || amount == 0) return std::nullopt;
    if (amount > kLargestGrant || amount < -kLargestGrant) return std::nullopt;
    return amount;
}

// The length is counted in bytes, so a reason in UTF-8 may hold fewer than 200 letters. Refusing
// tabs and line breaks keeps a granted reason within one column of the tab-separated listing.
bool ReasonIsReadable(const std::string& reason) {
    if (reason.empty() || reason.size() > kLongestReason) return false;
    // Read as unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and fall
    // below 0x20.
    for (unsigned char c : reason)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// "2026-12-25 12:48:03" in UTC.
std::string WhenText(std::int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Null stands for success, which lets Credit test and print the refusal in one step.
const char* Refusal(CreditResult result) {
    switch (result) {
        case CreditResult::Overdrawn: return "the balance would go below zero";
        case CreditResult::Credited: return nullptr;
        default: return "the ledger could not be written";
    }
}

} // namespace

// Exit code 2 means the arguments were refused, before the store is opened; 1 means the account
// was not found or the ledger did not take the grant.
int LocalServer::Credit(const ServerOptions& options, const std::string& email, const std::string& amountText,
                        const std::string& reason) {
    const auto amount = GrantAmount(amountText);
    if (!amount) {
        std::cerr << "the amount must be a whole number of coins, not 0, at most " << kLargestGrant << " either way\n";
        return 2;
    }
    if (!ReasonIsReadable(reason)) {
        std::cerr << "the reason must be 1 to " << kLongestReason << " characters without control characters\n";
        return 2;
    }
    auto store = OpenStore(options);
    // A store that did not open yields no account either, so it ends in the same message below.
    auto account = store ? store->FindByEmail(email) : std::nullopt;
    if (!account) {
        std::cerr << "no account for " << email << "\n";
        return 1;
    }
    if (const char* refused = Refusal(store->Grant(account->id, *amount, reason))) {
        std::cerr << refused << "\n";
        return 1;
    }
    std::cout << "credited " << *amount << " to " << account->email << "; total "
              << store->Total(account->id).value_or(0) << std::endl;
    return 0;
}

int LocalServer::Ledger(const ServerOptions& options, const std::string& email) {
    auto store = OpenStore(options);
    auto account = store ? store->FindByEmail(email) : std::nullopt;
    if (!account) {
        std::cerr << "no account for " << email << "\n";
        return 1;
    }
    for (const LedgerLine& line : store->Lines(account->id)) {
        std::cout << WhenText(line.createdAt) << "\t" << line.amount << "\t" << line.type;
        if (!line.note.empty()) std::cout << "\t" << line.note;
        std::cout << "\n";
    }
    // The total is asked of the store, not summed from the lines above. If it cannot be had, the
    // lines are already printed and only the exit code tells.
    const auto total = store->Total(account->id);
    if (!total) return 1;
    std::cout << "total\t" << *total << std::endl;
    return 0;
}
