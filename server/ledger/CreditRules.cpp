/*
 * Decides whether a reported type and amount may be credited, and under which limit. Check
 * validates the type text, then matches it against the known kinds; level and purchase reports
 * carry a number in their text and go on to CheckLevel and CheckPurchase. Nothing is booked here:
 * the caller must still enforce the limit named in the decision.
 */
#include "ledger/CreditRules.h"

#include <array>

namespace {

CreditDecision Allow(CreditLimit limit = CreditLimit::OncePerReport) { return {true, {}, limit}; }

CreditDecision Refuse(std::string reason) { return {false, std::move(reason), CreditLimit::OncePerReport}; }

// Both ends are inclusive, and the type is used only to word the refusal.
CreditDecision Within(std::int64_t amount, std::int64_t least, std::int64_t most, std::string_view type,
                      CreditLimit limit = CreditLimit::OncePerReport) {
    if (amount < least || amount > most)
        return Refuse(std::string(type) + " pays " + std::to_string(least) + " to " + std::to_string(most));
    return Allow(limit);
}

constexpr std::array<std::string_view, 4> kSpending = {"Out_of_Moves", "Bought_boost", "SPIN_PRICE", "withdraw_cash"};

// Plain decimal digits, no sign, no leading zero, at most nine of them.
bool IsLevelNumber(std::string_view digits) {
    // Nine digits at most keep the later stoll within range. Refusing a leading zero leaves one
    // spelling per number, so "LEVEL7" is valid and "LEVEL07" isn't.
    if (digits.empty() || digits.size() > 9 || digits.front() == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

bool CreditRules::TypeIsWellFormed(std::string_view type) {
    if (type.empty() || type.size() > kLongestType) return false;
    for (unsigned char c : type)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

CreditDecision CreditRules::Check(std::string_view type, std::int64_t amount) const {
    if (!TypeIsWellFormed(type))
        return Refuse("the type must be 1 to " + std::to_string(kLongestType) +
                      " characters, none of them control characters");
    if (type.rfind("LEVEL", 0) == 0) return CheckLevel(type.substr(5), amount);
    for (std::string_view spending : kSpending)
        if (type == spending) return Within(amount, INT32_MIN, 0, type);
    if (type == "DAILY_REWARD") return Within(amount, 1, kMostDailyReward, type, CreditLimit::OncePerServerDay);
    if (type == "BONUS_SPIN") return Within(amount, 0, kMostBonusSpin, type);
    if (type == "WHEEL_GOLD") return Within(amount, 0, kMostWheelGold, type);
    if (type.rfind("purchased ", 0) == 0) return CheckPurchase(type, amount);
    return Refuse("unknown report type");
}

CreditDecision CreditRules::CheckLevel(std::string_view number, std::int64_t amount) const {
    if (!IsLevelNumber(number)) return Refuse("not a level number");
    const auto cap = caps_.CapFor(std::stoll(std::string(number)));
    if (!cap) return Refuse("no such level");
    return Within(amount, 0, *cap, "this level");
}

// "purchased " + n + " coins" for exactly n coins; the store's token decides the rest.
CreditDecision CreditRules::CheckPurchase(std::string_view type, std::int64_t amount) {
    constexpr std::string_view kHead = "purchased ", kTail = " coins";
    // The length test demands at least one character between head and tail. It also stops
    // "purchased coins", 15 characters long, where both would match by sharing one space.
    if (type.size() <= kHead.size() + kTail.size() || type.substr(type.size() - kTail.size()) != kTail)
        return Refuse("not a coin purchase");
    const std::string_view digits = type.substr(kHead.size(), type.size() - kHead.size() - kTail.size());
    // In "purchased 500 coins" the digits are the three characters from position 10, and only an
    // amount of 500 passes.
    if (!IsLevelNumber(digits) || std::stoll(std::string(digits)) != amount)
        return Refuse("a coin purchase reports the coins it names");
    return Allow(CreditLimit::AgainstPurchaseToken);
}
