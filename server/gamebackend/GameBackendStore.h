#pragma once
// The game-backend emulator's SQLite file: players by custom id, session
// tickets, the virtual currencies "PT" (sats held) and "SR" (sats redeemed
// today), statistics, level plays, wheel spins, ZEBEDEE links and payouts. Every change of
// a currency is a row of the append-only ledger written in the same
// transaction as the balance, so the ledger always adds up to the balances.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/SqliteFile.h"

struct GameBackendPlayer {
    std::string playFabId;
    bool newlyCreated = false;
};

struct LeaderboardRow {
    std::string playFabId;
    std::string displayName;
    std::int64_t value = 0;
    std::int64_t position = 0;
};

struct WheelSpin {
    std::string id;
    int piece = 0;
    std::string kind;
    std::int64_t amount = 0;
};

struct PendingPayout {
    std::string id;
    std::string gamertag;
    std::int64_t amount = 0;
};

// When a won level is claimed: the server's clock and day, the day's earning
// cap and the shortest time a level can be won in.
struct LevelClaim {
    std::int64_t now = 0;
    std::int64_t today = 0;
    std::int64_t cap = 0;
    std::int64_t shortestLevelSeconds = 0;
};

enum class NameOutcome { Set, Taken, Failed };
enum class CreditOutcome { Credited, Repeat, OverCap, NoSuchSpin, NoSuchPlay, TooSoon, Failed };
enum class SpinOutcome { Drawn, NoSpinsLeft, Failed };
enum class ReserveOutcome { Reserved, NotEnoughBalance, OverAllowance, Failed };

class GameBackendStore {
public:
    static std::unique_ptr<GameBackendStore> Open(const std::filesystem::path& file);

    std::optional<GameBackendPlayer> Login(std::string_view customId, bool createAccount);
    bool StoreTicket(std::string_view ticket, std::string_view playFabId, std::int64_t expiresAt);
    std::optional<std::string> PlayerOfTicket(std::string_view ticket, std::int64_t now);

    std::optional<std::string> DisplayName(std::string_view playFabId);
    NameOutcome SetDisplayName(std::string_view playFabId, std::string_view name);

    // Sets "SR" back to 0 when the player's redeemed day is before today; true when it did.
    bool StartDay(std::string_view playFabId, std::int64_t today);
    std::map<std::string, std::int64_t> Currencies(std::string_view playFabId);
    std::int64_t Balance(std::string_view playFabId, std::string_view currency);

    // A level play the server opened, under an id it made; it closes the player's earlier open play.
    bool StartLevel(std::string_view playFabId, std::string_view levelId, std::int64_t now);
    // Adds a won level's sat once per level play the server opened, within the day's earning cap.
    CreditOutcome CreditLevel(std::string_view playFabId, std::int64_t amount, std::string_view levelId,
                              const LevelClaim& claim);
    SpinOutcome DrawSpin(std::string_view playFabId, const WheelSpin& spin, std::int64_t today,
                         std::int64_t spinsPerDay);
    // Pays a drawn, unpaid "Money" spin of exactly this amount, once.
    CreditOutcome CreditSpin(std::string_view playFabId, std::string_view spinId, std::int64_t amount,
                             std::int64_t today, std::int64_t cap);

    ReserveOutcome ReserveWithdrawal(std::string_view playFabId, std::string_view payoutId, std::string_view gamertag,
                                     std::int64_t amount, std::int64_t today, std::int64_t allowance);
    // A payout the provider refused: the sats go back, "SR" comes down.
    bool RefundPayout(std::string_view payoutId);
    bool MarkPaid(std::string_view payoutId);
    // Payouts whose payment got no answer: booked, not yet known as paid or refused.
    std::vector<PendingPayout> PendingPayouts(std::string_view playFabId);

    bool SetLink(std::string_view playFabId, std::string_view gamertag, std::string_view email);
    std::optional<std::string> Gamertag(std::string_view playFabId);

    std::int64_t Statistic(std::string_view playFabId, std::string_view name);
    bool RaiseStatistic(std::string_view playFabId, std::string_view name, std::int64_t value);
    std::vector<LeaderboardRow> Leaderboard(std::string_view name, std::int64_t start, std::int64_t count);
    std::optional<LeaderboardRow> PlayerRow(std::string_view playFabId, std::string_view name);

    // Sum of the ledger per currency, for the check that it equals the balances.
    std::int64_t LedgerSum(std::string_view playFabId, std::string_view currency);

private:
    friend class SqliteFile;
    explicit GameBackendStore(SqliteFile file) : file_(std::move(file)), db_(file_.db()) {}
    bool Book(std::string_view playFabId, std::string_view currency, std::int64_t delta, std::string_view reason,
              std::string_view reference, std::int64_t day);
    bool StartDayLocked(std::string_view playFabId, std::int64_t today);
    std::int64_t BalanceLocked(std::string_view playFabId, std::string_view currency);
    std::int64_t EarnedOn(std::string_view playFabId, std::int64_t day);
    bool BookPayoutRefund(std::string_view payoutId);

    SqliteFile file_;
    sqlite3* db_;
    std::recursive_mutex mutex_; // the HTTP server answers on several threads
};
