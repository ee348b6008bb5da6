#pragma once
// The score a won level credits, computed by the server. A "LEVEL<n>" report
// that carries the play as its "replay" member is credited the score the
// server's own replay of it reaches, never the claimed one:
//   - the replay must be of level n, on the server's file of it, and win it;
//   - the claimed score must be the computed one (else refused and logged);
//   - with a play ticket: the ticket must be this server's, for this account,
//     level and seed, credited once, and the report may not come sooner after
//     the ticket than the replay's steps take at the fixed logic rate;
//   - without one (a play offline, its seed the game's own): at most the
//     level's first-star score, and each replay once per account.
// Replays are played on the verification pool, never on the request's thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/Result.h"
#include "verify/PlayTickets.h"
#include "verify/ReplayCheck.h"
#include "verify/VerifyPool.h"

namespace httplib {
struct Response;
}

struct VerifiedWin {
    std::int64_t amount = 0; // what the ledger credits
    std::string onceKey;     // credited once per account: the ticket, or the offline replay
};

class WinVerification {
public:
    // The refusal a full verification pool gives: the client sends the report again later.
    static constexpr std::string_view kBusy = "busy";

    WinVerification(std::filesystem::path content, PlayTickets tickets, VerifyPool& pool)
        : content_(std::move(content)), tickets_(std::move(tickets)), pool_(pool) {}

    engine::Result<VerifiedWin> Check(std::int64_t accountId, std::string_view type, std::int64_t claimed,
                                      const nlohmann::json& replay, std::int64_t nowMs);
    engine::Result<PlayTicket> IssueTicket(std::int64_t accountId, int level, std::int64_t nowMs) const {
        return tickets_.Issue(accountId, level, nowMs);
    }
    // 503 with Retry-After: the pool had no room for the check.
    static void AnswerBusy(httplib::Response& res);

    // The fixed logic rate: a replay of s steps takes s / kStepsPerSecond seconds to play.
    static constexpr std::int64_t kStepsPerSecond = 60;
    static std::int64_t StepsToMs(int steps);

private:
    engine::Result<PlayTicket> CheckTicket(std::int64_t accountId, const ReplayCheck::Replay& replay) const;
    engine::Result<ReplayCheck::Outcome> Replay(const ReplayCheck::Replay& replay);
    engine::Result<VerifiedWin> Credit(const ReplayCheck::Replay& replay, const ReplayCheck::Outcome& outcome,
                                       std::int64_t claimed, const PlayTicket* ticket, std::int64_t nowMs) const;

    std::filesystem::path content_;
    PlayTickets tickets_;
    VerifyPool& pool_;
};
