#include "BackendRoutes.h"

#include <httplib.h>

#include <chrono>
#include <limits>

#include <nlohmann/json.hpp>

#include "ErrorReplies.h"
#include "PasswordHasher.h"

namespace {

using nlohmann::json;

std::int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Reply(httplib::Response& res, const ErrorReply& error) {
    res.status = error.status;
    res.set_content(std::string(error.body), "application/json");
}

void Reply(httplib::Response& res, const nlohmann::ordered_json& body) {
    res.status = 200;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

std::optional<json> ParseObject(const std::string& body) {
    json parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}

// A missing member reads as empty; a member of another type is refused.
std::optional<std::string> Text(const json& record, const char* name) {
    auto member = record.find(name);
    if (member == record.end() || member->is_null()) return std::string{};
    if (!member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

std::optional<std::int64_t> Number(const json& record, const char* name) {
    auto member = record.find(name);
    if (member == record.end()) return std::nullopt;
    if (!member->is_number_integer()) return std::nullopt;
    return member->get<std::int64_t>();
}

bool LooksLikeEmail(const std::string& email) {
    if (email.size() < 3 || email.size() > 254) return false;
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
    const auto dot = email.find('.', at + 2);
    if (dot == std::string::npos || dot + 1 >= email.size()) return false;
    for (unsigned char c : email)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

nlohmann::ordered_json UserRecord(const Account& account) {
    return {{"email", account.email}, {"fcm_token", ""}, {"is_notification", false}};
}

} // namespace

void BackendRoutes::Mount(httplib::Server& server) {
    server.Post("/user/register", [this](const auto& req, auto& res) { RegisterAccount(req, res); });
    server.Post("/user/login", [this](const auto& req, auto& res) { LogIn(req, res); });
    server.Post("/user/forget", [this](const auto& req, auto& res) { ForgetPassword(req, res); });
    server.Post("/user/scores", [this](const auto& req, auto& res) { PostScore(req, res); });
    server.Get("/user/scores", [this](const auto& req, auto& res) { ReadTotal(req, res); });
}

void BackendRoutes::RegisterAccount(const httplib::Request& req, httplib::Response& res) {
    auto record = ParseObject(req.body);
    auto email = record ? Text(*record, "email") : std::nullopt;
    auto password = record ? Text(*record, "password") : std::nullopt;
    auto referredBy = record ? Text(*record, "referred_by") : std::nullopt;
    if (!email || !password || !referredBy) return Reply(res, ErrorReplies::kBadRequest);
    if (!LooksLikeEmail(*email)) return Reply(res, ErrorReplies::kIncorrectEmail);
    if (CharacterCount(*password) < 5) return Reply(res, ErrorReplies::kPasswordTooShort);
    if (!referredBy->empty() && !store_.ReferralCodeExists(*referredBy))
        return Reply(res, ErrorReplies::kUnknownReferralCode);
    if (auto existing = store_.FindByEmail(*email)) {
        return Reply(res, existing->blocked ? ErrorReplies::kAccountBlocked : ErrorReplies::kEmailAlreadyRegistered);
    }
    auto hash = PasswordHasher::Hash(*password);
    if (!hash) return Reply(res, ErrorReplies::kStorageFailed);
    auto account = store_.CreateAccount(*email, *hash, *referredBy);
    // Lost a race with the same address: it is registered now either way.
    if (!account) return Reply(res, ErrorReplies::kEmailAlreadyRegistered);
    Reply(res, nlohmann::ordered_json{{"code", 200},
                                      {"message", "registered"},
                                      {"email", account->email},
                                      {"token", signer_.Issue(account->id, NowSeconds())},
                                      {"referralCode", account->referralCode}});
}

void BackendRoutes::LogIn(const httplib::Request& req, httplib::Response& res) {
    auto record = ParseObject(req.body);
    auto email = record ? Text(*record, "email") : std::nullopt;
    auto password = record ? Text(*record, "password") : std::nullopt;
    auto loginType = record ? Text(*record, "loginType") : std::nullopt;
    if (!email || !password || !loginType) return Reply(res, ErrorReplies::kBadRequest);
    // Google identities are not checked here: the local services know only
    // e-mail accounts, so such a login is refused as bad credentials.
    if (*loginType != "local") return Reply(res, ErrorReplies::kInvalidCredentials);
    if (!LooksLikeEmail(*email)) return Reply(res, ErrorReplies::kIncorrectEmail);
    auto account = store_.FindByEmail(*email);
    if (!account) return Reply(res, ErrorReplies::kUserNotFound);
    if (account->blocked) return Reply(res, ErrorReplies::kAccountBlocked);
    if (!PasswordHasher::Verify(account->passwordHash, *password)) return Reply(res, ErrorReplies::kIncorrectPassword);
    Reply(res, nlohmann::ordered_json{{"code", 200},
                                      {"message", "logged in"},
                                      {"token", signer_.Issue(account->id, NowSeconds())},
                                      {"referral_id", account->referralCode},
                                      {"user", UserRecord(*account)}});
}

void BackendRoutes::ForgetPassword(const httplib::Request& req, httplib::Response& res) {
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

std::optional<Account> BackendRoutes::Authenticate(const httplib::Request& req, httplib::Response& res) {
    auto accountId = signer_.Check(req.get_header_value("jwt"), NowSeconds());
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
    if (!score || !type || !signature || !timestamp || !gameId || !message ||
        *score < std::numeric_limits<std::int32_t>::min() || *score > std::numeric_limits<std::int32_t>::max())
        return Reply(res, ErrorReplies::kBadRequest);
    ScoreReport report{static_cast<std::int32_t>(*score), *type, *signature, *timestamp, *gameId, *message};
    switch (verifier_.Check(report, NowMilliseconds())) {
    case ReportCheck::BadSignature: return Reply(res, ErrorReplies::kBadSignature);
    case ReportCheck::Stale: return Reply(res, ErrorReplies::kStaleReport);
    case ReportCheck::Valid: break;
    }
    const CreditResult credit = CreditReport(account->id, report);
    if (credit == CreditResult::Refused) return Reply(res, ErrorReplies::kBadRequest);
    if (credit == CreditResult::Failed) return Reply(res, ErrorReplies::kStorageFailed);
    // A repeat is answered like the first time, so a client whose reply got
    // lost can stop sending; the ledger keeps one row.
    Reply(res, nlohmann::ordered_json{{"score", report.score},
                                      {"type", report.type},
                                      {"signature", report.signature},
                                      {"timestamp", report.timestamp},
                                      {"gameId", report.gameId},
                                      {"message", credit == CreditResult::Credited ? "credited" : "already credited"}});
}

CreditResult BackendRoutes::CreditReport(std::int64_t accountId, const ScoreReport& report) {
    const auto verdict = rewardRules_ ? rewardRules_->Check(report.type, report.score) : RewardReportRules::Verdict::Allowed;
    if (verdict == RewardReportRules::Verdict::OutOfBounds) return CreditResult::Refused;
    if (verdict == RewardReportRules::Verdict::OncePerServerDay && serverDay_)
        return store_.CreditOncePerDay(accountId, report.score, report.type, report.signature, report.timestamp, serverDay_());
    return store_.Credit(accountId, report.score, report.type, report.signature, report.timestamp);
}

void BackendRoutes::ReadTotal(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    std::int64_t total = store_.Total(account->id);
    total = std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    Reply(res, nlohmann::ordered_json{{"code", 200}, {"message", "total"}, {"score", total}});
}
