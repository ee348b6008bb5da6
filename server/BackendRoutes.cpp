/*
 * Answers the HTTP requests for accounts, logins, score reports and play tickets, turning JSON
 * bodies into calls on the store and the results into JSON replies. The account routes pass the
 * address throttle first, while the score and ticket routes first resolve the jwt header to an
 * account that is not blocked. A score report then goes through signature and time check, optional
 * replay check, credit rules and ledger, in that order, and the first refusal ends the request.
 * Helpers that return an empty optional together with a response argument have already sent the
 * refusal, so their callers must return without replying again.
 */
#include "BackendRoutes.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "ErrorReplies.h"
#include "JsonReplies.h"
#include "PasswordHasher.h"
#include "ServerCrypto.h"
#include "id/GoogleLogin.h"
#include "ledger/ReportRefusal.h"
#include "push/PushStore.h"
#include "referrals/ReferralProgram.h"
#include "store/PurchaseCredit.h"
#include "verify/WinVerification.h"

namespace {

using nlohmann::json;

// Login tokens and the server day count in seconds, while reports, tickets and registrations count
// in milliseconds. Passing one for the other compiles but is off by a factor of 1000.
std::int64_t Seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::int64_t Milliseconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

void Reply(httplib::Response& res, const ErrorReply& error) { JsonReplies::Send(res, error); }
void Reply(httplib::Response& res, const ErrorReply& error, int retryAfter) {
    JsonReplies::Send(res, error, retryAfter);
}
void Reply(httplib::Response& res, const nlohmann::ordered_json& body) { JsonReplies::Send(res, 200, body); }

// Parsing runs with exceptions off: malformed text gives a discarded value, which is not an
// object, so it is refused by the same test as an array or a bare number.
std::optional<json> ParseObject(const std::string& body) {
    json parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}

// A missing member reads as empty; a member of another type is refused.
std::optional<std::string> Text(const json& record, const char* name) {
    auto member = record.find(name);
    // An explicit null counts as missing too, so callers that need a value must test for the empty
    // string themselves.
    if (member == record.end() || member->is_null()) return std::string{};
    if (!member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

// Unlike Text, a missing member gives nothing here, so every number a handler reads this way is
// required. A value written as 1.0 is a floating-point number in JSON and is refused as well.
std::optional<std::int64_t> Number(const json& record, const char* name) {
    auto member = record.find(name);
    if (member == record.end()) return std::nullopt;
    if (!member->is_number_integer()) return std::nullopt;
    // 2^64 - 1 must not read as -1.
    if (member->is_number_unsigned() && member->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return member->get<std::int64_t>();
}

// The server's calendar day in UTC, yyyymmdd: once-a-day allowances count by it.
std::string ServerDay(std::int64_t nowSeconds) {
    const std::time_t seconds = static_cast<std::time_t>(nowSeconds);
    std::tm parts{};
    // The reentrant form fills the caller's struct, so requests handled at the same time do not
    // overwrite each other's date. For 86400 seconds the result is 19700102.
    gmtime_r(&seconds, &parts);
    char out[48];
    std::snprintf(out, sizeof out, "%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return out;
}

// A rough shape test, not a full address grammar: one @ with something before it, then a dot with
// at least one character on either side, and no spaces or control characters.
bool LooksLikeEmail(const std::string& email) {
    if (email.size() < 3 || email.size() > 254) return false;
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
    const auto dot = email.find('.', at + 2);
    if (dot == std::string::npos || dot + 1 >= email.size()) return false;
    // Read as unsigned, or bytes from 0x80 up could turn negative and be refused as control
    // characters.
    for (unsigned char c : email)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

// Counts the bytes that begin a character by skipping UTF-8 continuation bytes, whose top bits are
// 10. An accented letter stored as C3 A9 counts once, so the password minimum is in characters and
// not in bytes.
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Without a push store the record still carries both push members, with the values of a default
// PushSwitch.
nlohmann::ordered_json UserRecord(const Account& account, PushStore* push) {
    const PushSwitch stored = push ? push->Switch(account.id) : PushSwitch{};
    return {{"email", account.email}, {"fcm_token", stored.token}, {"is_notification", stored.on}};
}

} // namespace

// An empty clock falls back to the system clock; passing one lets the caller control every time
// used here. The dummy hash is made once from random text and stands in for the stored hash when a
// login names an unknown e-mail.
BackendRoutes::BackendRoutes(ServerStore& store, TokenSigner signer, ScoreVerifier verifier, CreditRules rules,
                             AuthThrottle::Settings limits, Now now)
    : store_(store),
      signer_(std::move(signer)),
      verifier_(std::move(verifier)),
      rules_(std::move(rules)),
      throttle_(limits),
      now_(now ? std::move(now) : Now(&std::chrono::system_clock::now)),
      dummyHash_(PasswordHasher::Hash(ServerCrypto::RandomHex(16)).value_or(std::string{})) {}

// The handlers capture this object by pointer, so it must outlive the server's use of them. The
// path for scores is mounted twice: POST reports a score, GET reads the total.
void BackendRoutes::Mount(httplib::Server& server) {
    server.Post("/user/register", [this](const auto& req, auto& res) { RegisterAccount(req, res); });
    server.Post("/user/login", [this](const auto& req, auto& res) { LogIn(req, res); });
    server.Post("/user/forget", [this](const auto& req, auto& res) { ForgetPassword(req, res); });
    server.Post("/user/scores", [this](const auto& req, auto& res) { PostScore(req, res); });
    server.Get("/user/scores", [this](const auto& req, auto& res) { ReadTotal(req, res); });
    server.Post("/user/tickets", [this](const auto& req, auto& res) { IssueTicket(req, res); });
}

// The inexpensive checks come before the password hash, so a request that is bound to be refused
// does not take up a hashing slot.
void BackendRoutes::RegisterAccount(const httplib::Request& req, httplib::Response& res) {
    if (AddressThrottled(req, res)) return;
    auto record = ParseObject(req.body);
    auto email = record ? Text(*record, "email") : std::nullopt;
    auto password = record ? Text(*record, "password") : std::nullopt;
    auto referredBy = record ? Text(*record, "referred_by") : std::nullopt;
    if (!email || !password || !referredBy) return Reply(res, ErrorReplies::kBadRequest);
    if (!LooksLikeEmail(*email)) return Reply(res, ErrorReplies::kIncorrectEmail);
    if (CharacterCount(*password) < 5) return Reply(res, ErrorReplies::kPasswordTooShort);
    // An empty code means no referral and is not looked up; a code that was given must exist.
    if (!referredBy->empty() && !store_.ReferralCodeExists(*referredBy))
        return Reply(res, ErrorReplies::kUnknownReferralCode);
    // This early lookup saves the hash for a known address and tells blocked accounts apart. It
    // does not reserve the address, so the store's own EmailTaken result is still needed below.
    if (auto existing = store_.FindByEmail(*email)) {
        return Reply(res, existing->blocked ? ErrorReplies::kAccountBlocked : ErrorReplies::kEmailAlreadyRegistered);
    }
    // Two optionals are nested here. The outer one is empty when the throttle did not run the
    // hash, which is answered as busy with a retry after 1; the inner one is empty when hashing
    // itself failed. The password is copied into the closure.
    const auto hashed =
        throttle_.Hash<std::optional<std::string>>([typed = *password] { return PasswordHasher::Hash(typed); });
    if (!hashed) return Reply(res, ErrorReplies::kHashesBusy, 1);
    const std::optional<std::string>& hash = *hashed;
    if (!hash) return Reply(res, ErrorReplies::kStorageFailed);
    // The account and the friend's reward: one transaction.
    const RegisterOutcome registered = referrals_
                                           ? referrals_->Register(*email, *hash, *referredBy, Milliseconds(now_()))
                                           : store_.Register({*email, *hash, *referredBy, 0, {}, Milliseconds(now_())});
    // Lost a race with the same address: it is registered now either way.
    if (registered.result == RegisterResult::EmailTaken) return Reply(res, ErrorReplies::kEmailAlreadyRegistered);
    // Covers every outcome without an account other than the taken address, which was answered
    // just above.
    if (!registered.account) return Reply(res, ErrorReplies::kStorageFailed);
    const Account& account = *registered.account;
    Reply(res, nlohmann::ordered_json{{"code", 200},
                                      {"message", "registered"},
                                      {"email", account.email},
                                      {"token", signer_.Issue(account.id, Seconds(now_()))},
                                      {"referralCode", account.referralCode}});
}

// Both kinds of login end in the same reply, with a new token issued for the account's id. E-mail
// and password may be missing for a Google login, but a member of the wrong type is refused for
// either kind.
void BackendRoutes::LogIn(const httplib::Request& req, httplib::Response& res) {
    if (AddressThrottled(req, res)) return;
    auto record = ParseObject(req.body);
    auto email = record ? Text(*record, "email") : std::nullopt;
    auto password = record ? Text(*record, "password") : std::nullopt;
    auto loginType = record ? Text(*record, "loginType") : std::nullopt;
    if (!email || !password || !loginType) return Reply(res, ErrorReplies::kBadRequest);
    std::optional<Account> account;
    // When no Google login is set up, this type falls through to LocalAccount, which refuses
    // everything but "local" as invalid credentials.
    if (*loginType == "google" && google_) {
        // A userToken of the wrong type is passed on as an empty string, as a missing one is, and
        // Resolve decides the answer.
        auto userToken = Text(*record, "userToken");
        auto resolved = google_->Resolve(userToken ? *userToken : std::string{}, throttle_);
        if (auto* refused = std::get_if<ErrorReply>(&resolved)) {
            // The busy refusal is recognised by its body, because only that one carries a retry
            // time.
            if (refused->body == ErrorReplies::kHashesBusy.body) return Reply(res, *refused, 1);
            return Reply(res, *refused);
        }
        account = std::get<Account>(resolved);
    } else {
        account = LocalAccount(*loginType, *email, *password, res);
        if (!account) return;
    }
    Reply(res, nlohmann::ordered_json{{"code", 200},
                                      {"message", "logged in"},
                                      {"token", signer_.Issue(account->id, Seconds(now_()))},
                                      {"referral_id", account->referralCode},
                                      {"user", UserRecord(*account, push_)}});
}

void BackendRoutes::ForgetPassword(const httplib::Request& req, httplib::Response& res) {
    if (AddressThrottled(req, res)) return;
    auto record = ParseObject(req.body);
    auto email = record ? Text(*record, "email") : std::nullopt;
    if (!email) return Reply(res, ErrorReplies::kBadRequest);
    if (!LooksLikeEmail(*email)) return Reply(res, ErrorReplies::kIncorrectEmail);
    auto account = store_.FindByEmail(*email);
    if (!account) return Reply(res, ErrorReplies::kEmailNotRegistered);
    if (account->blocked) return Reply(res, ErrorReplies::kAccountBlocked);
    // No mail leaves this machine: the local services only acknowledge.
    Reply(res, nlohmann::ordered_json{{"email", account->email},
                                      {"description", "a password reset would be mailed to this address"}});
}

// True means the refusal, with the seconds or other wait the throttle gave, is already sent and
// the handler must return. Handlers call it before parsing the body or asking the store.
bool BackendRoutes::AddressThrottled(const httplib::Request& req, httplib::Response& res) {
    const int wait = throttle_.AddressAttempt(req.remote_addr);
    if (wait == 0) return false;
    Reply(res, ErrorReplies::kTooManyAttempts, wait);
    return true;
}

// Empty means the throttle did not run the check, which is not the same as false, a password that
// does not match. Callers must test the optional before its value.
std::optional<bool> BackendRoutes::VerifyPassword(const std::string& hash, const std::string& password) {
    return throttle_.Hash<bool>([hash, password] { return PasswordHasher::Verify(hash, password); });
}

// The e-mail account a "local" login names, or nothing once the refusal is
// replied.
std::optional<Account> BackendRoutes::LocalAccount(const std::string& loginType, const std::string& email,
                                                   const std::string& password, httplib::Response& res) {
    // Reply returns void, so the comma sends the refusal first and then yields the empty result
    // that tells LogIn to stop.
    if (loginType != "local") return Reply(res, ErrorReplies::kInvalidCredentials), std::nullopt;
    if (!LooksLikeEmail(email)) return Reply(res, ErrorReplies::kIncorrectEmail), std::nullopt;
    // A locked e-mail is turned away before the store lookup and the hash, so attempts during the
    // lock do not cost a verification.
    if (const int wait = throttle_.AccountLocked(email))
        return Reply(res, ErrorReplies::kTooManyAttempts, wait), std::nullopt;
    auto account = store_.FindByEmail(email);
    if (account && account->blocked) return Reply(res, ErrorReplies::kAccountBlocked), std::nullopt;
    // An unknown e-mail is verified against the dummy hash, so it costs a verification just as a
    // known one does. The outcome is then ignored, since the missing account is tested before the
    // password result.
    const auto verified = VerifyPassword(account ? account->passwordHash : dummyHash_, password);
    // A busy reply does not go through FailLogin: no password was judged, so nothing is counted
    // against the e-mail.
    if (!verified) return Reply(res, ErrorReplies::kHashesBusy, 1), std::nullopt;
    if (!account) return FailLogin(email, ErrorReplies::kUserNotFound, res), std::nullopt;
    if (!*verified) return FailLogin(email, ErrorReplies::kIncorrectPassword, res), std::nullopt;
    return account;
}

// The failure is recorded under the e-mail as it was sent, whether or not an account has it.
// AccountLocked is asked with the same string at the next login.
void BackendRoutes::FailLogin(const std::string& email, const ErrorReply& reply, httplib::Response& res) {
    throttle_.AccountFailed(email);
    Reply(res, reply);
}

// The account is read from the store on every request, so a block takes effect at once even for
// tokens issued earlier. A bad token and a token whose account is gone get the same reply.
std::optional<Account> BackendRoutes::Authenticate(const httplib::Request& req, httplib::Response& res) {
    auto accountId = signer_.Check(req.get_header_value("jwt"), Seconds(now_()));
    auto account = accountId ? store_.FindById(*accountId) : std::nullopt;
    if (!account) {
        Reply(res, ErrorReplies::kNotLoggedIn);
        return std::nullopt;
    }
    if (account->blocked) {
        Reply(res, ErrorReplies::kAccountBlocked);
        return std::nullopt;
    }
    return account;
}

// The order matters: the signature covers what the client sent, so it is checked before a replay
// may replace the score, and the credit rules then judge the score that will really be written.
void BackendRoutes::PostScore(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    auto record = ParseObject(req.body);
    if (!record) return Reply(res, ErrorReplies::kBadRequest);
    auto score = Number(*record, "score");
    auto type = Text(*record, "type");
    auto signature = Text(*record, "signature");
    auto timestamp = Number(*record, "timestamp");
    auto gameId = Number(*record, "gameId");
    auto message = Text(*record, "message");
    auto reportId = Text(*record, "reportId");
    auto purchaseToken = Text(*record, "purchaseToken");
    // Text members may be absent and then read as empty, but the three numbers must be there. The
    // range test precedes the narrowing to 32 bits: 2147483648 is refused here and would not fit
    // the report's score.
    if (!purchaseToken || !score || !type || !signature || !timestamp || !gameId || !message || !reportId ||
        *score < std::numeric_limits<std::int32_t>::min() || *score > std::numeric_limits<std::int32_t>::max())
        return Reply(res, ErrorReplies::kBadRequest);
    if (!ReportRefusal::LooksLikeReportId(*reportId))
        return ReportRefusal::Content(res, 400, "the reportId is not a UUID");
    ScoreReport report{static_cast<std::int32_t>(*score), *type, *signature, *timestamp, *gameId, *message};
    switch (verifier_.Check(report, Milliseconds(now_()))) {
        case ReportCheck::BadSignature: return Reply(res, ErrorReplies::kBadSignature);
        case ReportCheck::Stale: return ReportRefusal::Time(res, Milliseconds(now_()));
        case ReportCheck::Valid: break;
    }
    // A win with its replay is credited the score the server's replay reaches.
    std::optional<VerifiedWin> win;
    // The replay is looked at only after the signature and time checks have passed, so a report
    // refused by those never reaches the verification.
    if (wins_ && record->contains("replay")) {
        auto checked = wins_->Check(account->id, report.type, report.score, (*record)["replay"], Milliseconds(now_()));
        // Busy says nothing about the replay itself, so it gets its own answer and not the 400
        // given to a replay that was refused.
        if (!checked && checked.error() == WinVerification::kBusy) return WinVerification::AnswerBusy(res);
        if (!checked) return ReportRefusal::Content(res, 400, checked.error());
        win = checked.value();
        // From here on the rules, the ledger entry and the reply all use the replay's amount; the
        // claimed score is no longer used.
        report.score = static_cast<std::int32_t>(win->amount);
    }
    auto entry = EntryFor(*account, report, *reportId, *purchaseToken, res);
    if (!entry) return;
    // Replaces any daily key that EntryFor has set, so for a win the ledger's once-only rule
    // applies to the play and not to the day.
    if (win) entry->onceKey = win->onceKey;
    const CreditResult credit = store_.Credit(*entry);
    // Must come before AnswerCredit, which explains the same result as a payment already made
    // today.
    if (win && credit == CreditResult::OnceUsed)
        return ReportRefusal::Content(res, 400, "this play was already credited");
    AnswerCredit(credit, report, res);
}

// {"level": n} -> {"ticketId": ..., "seed": ..., "level": n}: the seed the level's board is built from.
void BackendRoutes::IssueTicket(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    auto record = ParseObject(req.body);
    auto level = record ? Number(*record, "level") : std::nullopt;
    // The level is tested by asking the credit rules about its report type with a score of 0, so
    // level 35 is looked up as LEVEL35. A level the rules do not allow gets no ticket.
    if (!wins_ || !level || !rules_.Check("LEVEL" + std::to_string(*level), 0).allowed)
        return Reply(res, ErrorReplies::kBadRequest);
    auto ticket = wins_->IssueTicket(account->id, static_cast<int>(*level), Milliseconds(now_()));
    if (!ticket) return Reply(res, ErrorReplies::kStorageFailed);
    Reply(res, nlohmann::ordered_json{{"ticketId", ticket->id}, {"seed", ticket->seed}, {"level", *level}});
}

// Builds the ledger line without writing it; PostScore may still change its once-only key before
// crediting. An empty result means the refusal has been sent.
std::optional<LedgerEntry> BackendRoutes::EntryFor(const Account& account, const ScoreReport& report,
                                                   const std::string& reportId, const std::string& purchaseToken,
                                                   httplib::Response& res) {
    const CreditDecision decision = rules_.Check(report.type, report.score);
    if (!decision.allowed) {
        ReportRefusal::Content(res, 400, decision.reason);
        return std::nullopt;
    }
    LedgerEntry entry{account.id, report.score, report.type, report.signature, reportId, report.timestamp, {}};
    // The key joins the type and the UTC day, such as the type followed by :19700102. It changes
    // at midnight UTC, which opens the allowance again. The server's clock is used, not the
    // report's timestamp.
    if (decision.limit == CreditLimit::OncePerServerDay) entry.onceKey = report.type + ":" + ServerDay(Seconds(now_()));
    // The purchase token matters only for types with this limit; for others it is accepted and
    // ignored. An empty result from the check means there is no objection.
    if (decision.limit == CreditLimit::AgainstPurchaseToken)
        if (auto refused = PurchaseCredit::Check(purchases_, purchaseToken, entry)) {
            ReportRefusal::Content(res, refused->status, refused->reason);
            return std::nullopt;
        }
    return entry;
}

// Turns the ledger's result into a reply and writes nothing itself. The score sent back is the one
// in the report as it now stands, which for a verified win is the replay's amount.
void BackendRoutes::AnswerCredit(CreditResult credit, const ScoreReport& report, httplib::Response& res) {
    switch (credit) {
        case CreditResult::Failed: return Reply(res, ErrorReplies::kStorageFailed);
        case CreditResult::SignatureTaken:
            return ReportRefusal::Content(res, 400, "this report was credited to another account");
        case CreditResult::OnceUsed: return ReportRefusal::Content(res, 400, "already paid today");
        case CreditResult::Overdrawn: return ReportRefusal::Content(res, 400, "the balance would go below zero");
        case CreditResult::Credited:
        case CreditResult::Repeat: break;
    }
    // A repeat is answered like the first time, so a client whose reply got
    // lost can stop sending; the ledger keeps one line.
    Reply(res, nlohmann::ordered_json{{"score", report.score},
                                      {"type", report.type},
                                      {"signature", report.signature},
                                      {"timestamp", report.timestamp},
                                      {"gameId", report.gameId},
                                      {"message", credit == CreditResult::Credited ? "credited" : "already credited"},
                                      {"serverTime", Milliseconds(now_())}});
}

void BackendRoutes::ReadTotal(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    // The whole 64-bit sum of the ledger: never clamped, never a guess.
    const auto total = store_.Total(account->id);
    // Tests whether a total could be read, not its value: an account with a total of 0 still gets
    // a normal reply.
    if (!total) return Reply(res, ErrorReplies::kStorageFailed);
    Reply(res, nlohmann::ordered_json{{"code", 200}, {"message", "total"}, {"score", *total}});
}
