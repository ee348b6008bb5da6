/*
 * Turns a reported level win into an amount and a once-per-account key, or into a refusal. Check
 * is the entry: it settles the type, the replay's shape, its level and its ticket before the
 * replay is played on the pool, and Credit then weighs the outcome against the claim. A full pool
 * comes back as kBusy without a log line, while Check's other refusals pass through Refused, which
 * writes them to stderr.
 */
#include "verify/WinVerification.h"

#include <httplib.h>

#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/Crypto.h"

namespace {

// "LEVEL<n>": n, or 0 for another type.
int LevelOfType(std::string_view type) {
    // The size is tested before type[5] is read, and its upper bound leaves at most nine digits,
    // so the int below cannot overflow. Barring a leading zero keeps one spelling per level:
    // "LEVEL7" gives 7, "LEVEL07" gives 0.
    if (type.rfind("LEVEL", 0) != 0 || type.size() < 6 || type.size() > 14 || type[5] == '0') return 0;
    int level = 0;
    for (char c : type.substr(5)) {
        if (c < '0' || c > '9') return 0;
        level = level * 10 + (c - '0');
    }
    return level;
}

engine::Error Refused(std::int64_t accountId, std::string_view type, std::string reason) {
    std::cerr << "score refused: account " << accountId << " " << type << ": " << reason << std::endl;
    return engine::Error{std::move(reason)};
}

} // namespace

// Widened before multiplying, since 3000000 steps times 1000 would overflow a 32-bit int. The
// division comes last and rounds down: 90 steps give 1500 ms, 1 step gives 16.
std::int64_t WinVerification::StepsToMs(int steps) { return static_cast<std::int64_t>(steps) * 1000 / kStepsPerSecond; }

void WinVerification::AnswerBusy(httplib::Response& res) {
    res.status = 503;
    res.set_header("Retry-After", "1");
    res.set_content(R"({"code":503,"message":"The server is busy checking plays; try again in a moment"})",
                    "application/json");
}

engine::Result<VerifiedWin> WinVerification::Check(std::int64_t accountId, std::string_view type, std::int64_t claimed,
                                                   const nlohmann::json& replayJson, std::int64_t nowMs) {
    const int level = LevelOfType(type);
    if (level == 0) return Refused(accountId, type, "only a level's win carries a replay");
    auto replay = ReplayCheck::Replay::FromJson(replayJson, "replay");
    if (!replay) return Refused(accountId, type, replay.error());
    if (replay->level != level)
        return Refused(accountId, type, "the replay is of level " + std::to_string(replay->level));
    auto ticket = CheckTicket(accountId, replay.value());
    if (!ticket) return Refused(accountId, type, ticket.error());
    auto outcome = Replay(replay.value());
    // Passed on with its text unchanged, so a caller can still compare it with kBusy and tell "try
    // later" from a refusal.
    if (!outcome && outcome.error() == kBusy) return engine::Error{std::string(kBusy)};
    if (!outcome) return Refused(accountId, type, "the replay does not count: " + outcome.error());
    // CheckTicket also succeeds for an offline play, with a blank PlayTicket, so the replay's own
    // ticket text decides whether one is held. The pointer refers to the local above and is good
    // only during this call.
    const PlayTicket* held = replay->ticket.empty() ? nullptr : &ticket.value();
    auto win = Credit(replay.value(), outcome.value(), claimed, held, nowMs);
    if (!win) return Refused(accountId, type, win.error());
    return win;
}

// A replay without a ticket is a play offline: nothing to check here.
engine::Result<PlayTicket> WinVerification::CheckTicket(std::int64_t accountId,
                                                        const ReplayCheck::Replay& replay) const {
    if (replay.ticket.empty()) return PlayTicket{};
    auto ticket = tickets_.Open(replay.ticket);
    if (!ticket) return ticket;
    if (ticket->accountId != accountId) return engine::Error{"the play ticket is another account's"};
    if (ticket->level != replay.level) return engine::Error{"the play ticket is for another level"};
    if (ticket->seed != replay.seed) return engine::Error{"the replay's seed was not issued with its ticket"};
    return ticket;
}

engine::Result<ReplayCheck::Outcome> WinVerification::Replay(const ReplayCheck::Replay& replay) {
    // A local copy lets the lambda capture the path instead of this; with the replay copied too,
    // the pool's job refers to nothing the caller owns.
    const std::filesystem::path content = content_;
    auto outcome = pool_.Submit(
        [content, replay] { return Zephrane::Scripts::LevelHandle::HeadlessReplay::Play(content, replay); });
    if (!outcome) return engine::Error{std::string(kBusy)};
    return ReplayCheck::Counted(outcome->get());
}

engine::Result<VerifiedWin> WinVerification::Credit(const ReplayCheck::Replay& replay,
                                                    const ReplayCheck::Outcome& outcome, std::int64_t claimed,
                                                    const PlayTicket* ticket, std::int64_t nowMs) const {
    const std::int64_t computed = outcome.end.score;
    if (claimed != computed)
        return engine::Error{"the claimed score " + std::to_string(claimed) + " is not the replay's " +
                             std::to_string(computed)};
    // For 1800 steps the limit is 30000 ms: a report 29999 ms after the ticket is refused, one at
    // 30000 passes.
    if (ticket && nowMs - ticket->issuedMs < StepsToMs(outcome.steps))
        return engine::Error{"too fast: the report came sooner after its ticket than its " +
                             std::to_string(outcome.steps) + " steps take to play"};
    if (ticket) return VerifiedWin{computed, "ticket:" + ticket->id};
    // The hash covers the parsed replay written out again, not the text received, so different
    // spacing or member order in the report still gives the same key.
    const auto digest = platform::Sha256(replay.ToJson().dump());
    if (!digest) return engine::Error{"the replay cannot be hashed"};
    // With a first-star score of 3000, a computed 5000 credits 3000 and a computed 2000 credits
    // 2000.
    return VerifiedWin{std::min<std::int64_t>(computed, outcome.firstStarScore), "replay:" + platform::ToHex(*digest)};
}
