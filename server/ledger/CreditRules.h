#pragma once
// What each kind of score report may do to a balance, decided here and only
// here. The client signs reports with a key that ships in the game, so the
// signature proves little; these rules decide the money:
//
//   "LEVEL<n>"        0 .. the level's cap (LevelScoreCaps), a level the server has
//   "Out_of_Moves", "Bought_boost", "SPIN_PRICE", "withdraw_cash"
//                     spending: 0 or below, never more than the balance holds
//   "DAILY_REWARD"    1 .. kMostDailyReward, once per account per server day
//   "BONUS_SPIN"      0 .. kMostBonusSpin
//   "WHEEL_GOLD"      0 .. kMostWheelGold
//   "purchased <n> coins"
//                     exactly n, and only against a purchase token the store
//                     confirms worth n coins, each token once (PurchaseCredit)
//   anything else     refused
// A type longer than kLongestType or holding a control character is refused.
#include <cstdint>
#include <string>
#include <string_view>

#include "ledger/LevelScoreCaps.h"

enum class CreditLimit { OncePerReport, OncePerServerDay, AgainstPurchaseToken };

struct CreditDecision {
    bool allowed = false;
    std::string reason; // why it was refused, for the reply and the log
    CreditLimit limit = CreditLimit::OncePerReport;
};

class CreditRules {
public:
    static constexpr std::size_t kLongestType = 64;
    static constexpr std::int64_t kMostDailyReward = 1000;
    static constexpr std::int64_t kMostBonusSpin = 1000;
    static constexpr std::int64_t kMostWheelGold = 1000;

    explicit CreditRules(LevelScoreCaps caps) : caps_(std::move(caps)) {}

    CreditDecision Check(std::string_view type, std::int64_t amount) const;

    static bool TypeIsWellFormed(std::string_view type);

private:
    CreditDecision CheckLevel(std::string_view number, std::int64_t amount) const;
    static CreditDecision CheckPurchase(std::string_view type, std::int64_t amount);

    LevelScoreCaps caps_;
};
