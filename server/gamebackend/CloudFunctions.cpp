/*
 * Runs the title's functions by name and words every outcome as a type, success and data object. A
 * reward takes two calls: startLevel or spinWheel hands out an id, and addPoint later pays against
 * it. A withdrawal is booked in the store first, then sent to the payment provider, then marked
 * paid, refunded or left pending, all under one mutex per player. That map of mutexes is the state
 * kept here; balances, level plays, spins and payouts live in the store.
 */
#include "gamebackend/CloudFunctions.h"

#include "ServerCrypto.h"

namespace {

using json = nlohmann::json;

// Each inner pair starts with a string, so the JSON library builds an object and not an array of
// arrays.
json Answer(const char* type, bool success, json data) {
    return {{"type", type}, {"success", success}, {"data", std::move(data)}};
}

// The one member "amount", an integer; anything else reads as absent.
std::optional<std::int64_t> AmountOf(const json& parameter) {
    if (!parameter.is_object()) return std::nullopt;
    auto amount = parameter.find("amount");
    // The integer test looks at the JSON type, not the value: 5 passes, while 5.0 and "5" read as
    // absent.
    if (amount == parameter.end() || !amount->is_number_integer()) return std::nullopt;
    return amount->get<std::int64_t>();
}

// A missing member, a member of another type and a parameter that is no object all give the empty
// string, so callers need only one test for "not sent".
std::string TextOf(const json& parameter, const char* name) {
    if (!parameter.is_object()) return {};
    auto member = parameter.find(name);
    return member != parameter.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// Only Credited answers success, with the amount as text. Failed leaves the switch and takes the
// general answer at the end, as would an outcome added later without a case of its own.
json CreditAnswer(CreditOutcome outcome, std::int64_t amount) {
    switch (outcome) {
        case CreditOutcome::Credited: return Answer("addPoint", true, std::to_string(amount));
        case CreditOutcome::Repeat: return Answer("addPoint", false, "This reward was already paid.");
        case CreditOutcome::OverCap:
            return Answer("addPoint", false, "Daily earning limit reached. Come back tomorrow!");
        case CreditOutcome::NoSuchSpin: return Answer("addPoint", false, "There is no such prize to pay.");
        case CreditOutcome::NoSuchPlay: return Answer("addPoint", false, "There is no such level play to pay.");
        case CreditOutcome::TooSoon: return Answer("addPoint", false, "That level was won too quickly to pay.");
        case CreditOutcome::Failed: break;
    }
    return Answer("addPoint", false, "The points could not be added. Please try again.");
}

} // namespace

// The store and the rules are held by reference and must outlive this object; the wheel and the
// provider client are moved in. Without a wheel, spinWheel answers that it is closed and the other
// functions work as usual.
CloudFunctions::CloudFunctions(GameBackendStore& store, const GameBackendRules& rules, std::optional<WheelTable> wheel,
                               PaymentProviderClient provider)
    : store_(store), rules_(rules), wheel_(std::move(wheel)), provider_(std::move(provider)) {}

// The names are compared exactly, upper and lower case included. A refusal is still a result with
// success false; std::nullopt is kept for an unknown name, which the route turns into its own wire
// error.
std::optional<nlohmann::json> CloudFunctions::Run(const std::string& player, const std::string& name,
                                                  const json& parameter) {
    if (name == "hasDayPassed") return HasDayPassed(player, "hasDayPassed");
    if (name == "setsatRedeemed") return HasDayPassed(player, "setsatRedeemed");
    if (name == "addPoint") return AddPoint(player, parameter);
    if (name == "getPoints") return Getter("getPoints", store_.Balance(player, "PT"));
    if (name == "getsatRedeemed") {
        // The day must turn before the read; otherwise the first read of a new day would still
        // show the sum redeemed on the day before.
        store_.StartDay(player, rules_.Today());
        return Getter("getsatRedeemed", store_.Balance(player, "SR"));
    }
    if (name == "withdraw") return Withdraw(player, parameter);
    if (name == "UpdateHighScore") return UpdateHighScore(player, parameter);
    if (name == "getUserData") return GetUserData(player, parameter);
    if (name == "spinWheel") return SpinWheel(player);
    if (name == "startLevel") return StartLevel(player);
    return std::nullopt;
}

// The redeemed counter belongs to one server day; the first call of a new day
// sets it back to 0. The client cannot set it: "setsatRedeemed" asks the same.
json CloudFunctions::HasDayPassed(const std::string& player, const char* type) {
    // StartDay is true only for the call that turns the day. Reading the inventory, getsatRedeemed
    // and a booked withdrawal turn it as well, so after one of those this answers false until the
    // next day.
    if (store_.StartDay(player, rules_.Today())) return Answer(type, true, "A day has passed!");
    return Answer(type, false, "The next day starts at 00:00 UTC.");
}

json CloudFunctions::Getter(const char* type, std::int64_t value) { return Answer(type, true, std::to_string(value)); }

// A non-empty spinId makes this a wheel claim and any levelId is then ignored; without one it must
// be a level claim. Both pass the amount through the same check for a whole number above 0 first.
json CloudFunctions::AddPoint(const std::string& player, const json& parameter) {
    const auto amount = AmountOf(parameter);
    if (!amount || *amount <= 0) return Answer("addPoint", false, "The amount must be a whole number above 0.");
    const std::string spinId = TextOf(parameter, "spinId");
    if (!spinId.empty())
        return CreditAnswer(store_.CreditSpin(player, spinId, *amount, rules_.Today(), rules_.dailyEarningCap),
                            *amount);
    // A won level is worth exactly one sat, once per level play this server opened ("startLevel").
    const std::string levelId = TextOf(parameter, "levelId");
    // The amount is checked rather than corrected: a level claim for 2 sats is refused, not cut
    // down to 1. Ids longer than 64 bytes are turned away before the store looks them up.
    if (*amount != 1 || levelId.empty() || levelId.size() > 64)
        return Answer("addPoint", false, "A won level adds one sat with the id of its level play.");
    // The braces fill the claim by position: now, today, cap, shortest seconds. All four are
    // integers here, so a changed order could compile and still compare the wrong numbers.
    const LevelClaim claim{rules_.Now(), rules_.Today(), rules_.dailyEarningCap, rules_.shortestLevelSeconds};
    return CreditAnswer(store_.CreditLevel(player, 1, levelId, claim), 1);
}

// Opens a level play under an id this server made; its win is paid against it.
json CloudFunctions::StartLevel(const std::string& player) {
    const std::string levelId = ServerCrypto::RandomHex(16);
    // An empty id counts as a failure and is caught before the store is asked, so no level play is
    // ever kept under a blank key.
    if (levelId.empty() || !store_.StartLevel(player, levelId, rules_.Now()))
        return Answer("startLevel", false, "The level play could not be opened.");
    // The game must send this id back as levelId in addPoint to be paid for the win.
    return Answer("startLevel", true, levelId);
}

// Finds or makes the player's mutex. locksMutex_ guards only the map and is released on return, so
// a slow payment of one player does not hold up the others. Entries are not removed, so each later
// call for that player gets the same mutex.
std::shared_ptr<std::mutex> CloudFunctions::WithdrawLock(const std::string& player) {
    std::lock_guard lock(locksMutex_);
    auto& slot = withdrawLocks_[player];
    if (!slot) slot = std::make_shared<std::mutex>();
    return slot;
}

json CloudFunctions::Withdraw(const std::string& player, const json& parameter) {
    const auto amount = AmountOf(parameter);
    if (!amount || *amount <= 0) return Answer("withdraw", false, "Nothing to withdraw: the amount must be above 0.");
    // Two quick presses: the second waits for the first and then sees its effect.
    auto lock = WithdrawLock(player);
    // Held until the provider has answered. The shared pointer is declared before this guard and
    // so is destroyed after it, which keeps the mutex alive while it is unlocked.
    std::lock_guard serialised(*lock);
    return WithdrawLocked(player, *amount);
}

// The caller must hold the player's withdraw mutex. The order matters: find the gamertag, settle
// older payouts, book the new one, and only then pay.
json CloudFunctions::WithdrawLocked(const std::string& player, std::int64_t amount) {
    const auto gamertag = store_.Gamertag(player);
    if (!gamertag || gamertag->empty()) return Answer("withdraw", false, "please login with ZEBEDEE");
    // Runs before the new booking because a refused older payout returns its sats, and the balance
    // check below should already count them.
    SettlePending(player);
    // This id names the payout row, its ledger rows and the provider's payment alike, so a later
    // retry can ask about the very same payment.
    const std::string payoutId = ServerCrypto::RandomHex(16);
    const std::int64_t today = rules_.Today();
    // The booking is committed when this returns Reserved, before any payment is sent. If the
    // server stops in between, the payout is still on file as pending and SettlePending asks for
    // it at the player's next withdrawal.
    switch (store_.ReserveWithdrawal(player, payoutId, *gamertag, amount, today, rules_.dailyWithdrawAllowance)) {
        case ReserveOutcome::Reserved: return PayReserved(payoutId, *gamertag, amount);
        case ReserveOutcome::NotEnoughBalance: return Answer("withdraw", false, "NOT ENOUGH BALANCE!");
        case ReserveOutcome::OverAllowance: {
            const std::int64_t left =
                std::max<std::int64_t>(0, rules_.dailyWithdrawAllowance - store_.Balance(player, "SR"));
            return Answer("withdraw", false,
                          "Daily limit reached: you can withdraw " + std::to_string(left) + " more sats today.");
        }
        case ReserveOutcome::Failed: break;
    }
    return Answer("withdraw", false, "The withdrawal could not be made. Please try again.");
}

// A payment that got no answer is asked again under its own id, which the
// provider pays at most once, before anything new is booked.
void CloudFunctions::SettlePending(const std::string& player) {
    for (const auto& payout : store_.PendingPayouts(player)) {
        // Uses the gamertag and amount stored with the payout, not the player's present link, so
        // the repeated request matches the first. An Unknown outcome changes nothing and the
        // payout is asked again next time.
        const PaymentOutcome outcome = provider_.Pay(payout.gamertag, payout.amount, payout.id);
        if (outcome == PaymentOutcome::Paid) store_.MarkPaid(payout.id);
        if (outcome == PaymentOutcome::Refused) store_.RefundPayout(payout.id);
    }
}

// Expects a payout already booked as pending. Paid and Refused both end that state, which takes
// the payout out of SettlePending's list; Unknown leaves it there.
json CloudFunctions::PayReserved(const std::string& payoutId, const std::string& gamertag, std::int64_t amount) {
    switch (provider_.Pay(gamertag, amount, payoutId)) {
        case PaymentOutcome::Paid:
            store_.MarkPaid(payoutId);
            return Answer("withdraw", true, std::to_string(amount) + " sats sent to " + gamertag + "!");
        case PaymentOutcome::Refused:
            store_.RefundPayout(payoutId);
            return Answer("withdraw", false, "ZEBEDEE refused the payment; your sats are back in your balance.");
        case PaymentOutcome::Unknown: break;
    }
    // The provider may or may not have paid: the payout stays booked and pending
    // under its id, which the provider pays at most once.
    return Answer("withdraw", false, "The payment is on its way; check your ZEBEDEE wallet in a while.");
}

json CloudFunctions::UpdateHighScore(const std::string& player, const json& parameter) {
    // The score arrives in the member "amount", like the sums of the other functions.
    const auto score = AmountOf(parameter);
    if (!score || *score < 0 || *score > rules_.maxHighScore)
        return Answer("UpdateHighScore", false, "The score is not a valid level score.");
    if (!store_.RaiseStatistic(player, "PlayerScore", *score))
        return Answer("UpdateHighScore", false, "The score could not be kept.");
    // Answers with the best score on record, not the one sent: with 500 stored, a score of 300
    // succeeds and returns "500".
    return Answer("UpdateHighScore", true, std::to_string(store_.Statistic(player, "PlayerScore")));
}

json CloudFunctions::GetUserData(const std::string& player, const json& parameter) {
    const CodeExchange exchange{TextOf(parameter, "client_id"), TextOf(parameter, "code"),
                                TextOf(parameter, "code_verifier"), TextOf(parameter, "grant_type"),
                                TextOf(parameter, "redirect_uri")};
    std::string error;
    auto user = provider_.LinkedUser(exchange, error);
    // Without a gamertag nothing is written, so a failed attempt leaves an earlier link in force.
    if (!user || user->gamertag.empty()) {
        // The data keeps both members, empty, so its shape is the same as on success; the reason
        // goes beside it in "message".
        json answer = Answer("getUserData", false, {{"email", ""}, {"gamertag", ""}});
        answer["message"] = error.empty() ? "ZEBEDEE sent no gamertag" : error;
        return answer;
    }
    // This link is what Withdraw later reads through Gamertag; linking again replaces it.
    store_.SetLink(player, user->gamertag, user->email);
    // The realtime-database record is written here, with the database's secret,
    // rather than by an open PUT from the game.
    provider_.UploadGamertag(*user);
    return Answer("getUserData", true, {{"email", user->email}, {"gamertag", user->gamertag}});
}

// Draws first and lets the store decide whether the spin counts. A refused draw is not stored and
// its index is not told to the game. Nothing is credited here: a prize is paid when addPoint
// brings the spin's id.
json CloudFunctions::SpinWheel(const std::string& player) {
    if (!wheel_) return Answer("spinWheel", false, "The wheel is closed today.");
    const int index = wheel_->Draw();
    const WheelPiece& piece = wheel_->piece(index);
    // The piece's kind and amount are copied into the spin, so the stored row holds what was won
    // and CreditSpin can compare a claim with it.
    const WheelSpin spin{ServerCrypto::RandomHex(16), index, piece.kind, piece.amount};
    const SpinOutcome outcome = store_.DrawSpin(player, spin, rules_.Today(), rules_.freeSpinsPerDay);
    if (outcome == SpinOutcome::NoSpinsLeft)
        return Answer("spinWheel", false, "No free spins left today. Come back tomorrow!");
    if (outcome != SpinOutcome::Drawn) return Answer("spinWheel", false, "The wheel could not turn. Please try again.");
    // The data is the index of the piece as text; the id, kind and amount are added beside it.
    json answer = Answer("spinWheel", true, std::to_string(index));
    answer["spinId"] = spin.id;
    answer["kind"] = spin.kind;
    answer["amount"] = spin.amount;
    return answer;
}
