/*
 * Answers the player's withdrawal and history calls. A withdrawal passes from the login token
 * through the signature, the time and the content checks to the store, which decides the outcome;
 * a newly recorded one wakes the dispatcher, and the reply does not wait for the exchange. The two
 * history lists read the same stored payouts and differ in their shape. Helpers that refuse send
 * the reply themselves and return nothing, so a caller must then stop without replying again.
 */
#include "exchange/PayoutRoutes.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "ErrorReplies.h"
#include "JsonReplies.h"
#include "exchange/ExchangeModule.h"
#include "exchange/PayoutDispatcher.h"
#include "exchange/WithdrawalRequest.h"
#include "ledger/ReportRefusal.h"

namespace {

using nlohmann::ordered_json;

// The two overloads let handlers answer alike: an ErrorReply is sent as it stands, a JSON body
// goes out with status 200.
void Reply(httplib::Response& res, const ErrorReply& error) { JsonReplies::Send(res, error); }
void Reply(httplib::Response& res, const ordered_json& body) { JsonReplies::Send(res, 200, body); }

// An exchange account's e-mail or a wallet address: printable, no spaces.
bool LooksLikeAddress(const std::string& address) {
    // The length check comes on top of Printable, which sets the upper limit of 128 bytes. This
    // judges the form only, not whether the account or wallet exists.
    return address.size() >= 3 && ExchangeModule::Printable(address, 128);
}

// 50000 coins, the smallest withdrawal, come to 0.01 dollars. The factor is the same as in
// PayoutDispatcher::CryptoAmount, and the two must change together or the history would show
// dollars that do not match the amount paid.
double Dollars(std::int64_t coins) { return static_cast<double>(coins) * 0.0000002; }

} // namespace

// The store and the dispatcher are held by reference and must outlive the routes; the other parts
// are owned here.
PayoutRoutes::PayoutRoutes(ServerStore& store, TokenSigner signer, ScoreVerifier verifier, CurrencyList currencies,
                           PayoutDispatcher& dispatcher, Now now)
    : store_(store),
      signer_(std::move(signer)),
      verifier_(std::move(verifier)),
      currencies_(std::move(currencies)),
      dispatcher_(dispatcher),
      now_(std::move(now)) {}

// The handlers capture this, so the object must stay in place and alive for as long as the server
// may call them.
void PayoutRoutes::Mount(httplib::Server& server) {
    server.Post("/user/withdraw", [this](const auto& req, auto& res) { Withdraw(req, res); });
    server.Get("/user/transactions", [this](const auto& req, auto& res) { ListTransactions(req, res); });
    server.Get("/user/payouts", [this](const auto& req, auto& res) { ListPayouts(req, res); });
    server.Get("/currencies/list", [this](const auto& req, auto& res) { ListCurrencies(req, res); });
}

std::int64_t PayoutRoutes::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(now_().time_since_epoch()).count();
}

// Returns the account only when the token holds, the account still exists and it is not blocked.
// In the other cases the error is already in the response.
std::optional<Account> PayoutRoutes::Authenticate(const httplib::Request& req, httplib::Response& res) {
    // The signer takes seconds, while the rest of this class counts in milliseconds. A request
    // without the header passes an empty token.
    auto accountId = signer_.Check(req.get_header_value("jwt"), NowMs() / 1000);
    auto account = accountId ? store_.FindById(*accountId) : std::nullopt;
    if (!account) Reply(res, ErrorReplies::kNotLoggedIn);
    else if (account->blocked) Reply(res, ErrorReplies::kAccountBlocked);
    else return account;
    return std::nullopt;
}

void PayoutRoutes::Withdraw(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    // Parsing with exceptions off turns broken JSON into a discarded value. That is not an object,
    // so Parse refuses it and the player gets the plain bad request reply.
    auto request = WithdrawalRequest::Parse(nlohmann::json::parse(req.body, nullptr, false));
    if (!request) return Reply(res, ErrorReplies::kBadRequest);
    // The signature and time are settled before the content is looked at, so a forged request
    // learns nothing about currencies or markets. A stale one is answered with the server's
    // present time.
    switch (request->Check(verifier_, NowMs())) {
        case ReportCheck::BadSignature: return Reply(res, ErrorReplies::kBadSignature);
        case ReportCheck::Stale: return ReportRefusal::Time(res, NowMs());
        case ReportCheck::Valid: break;
    }
    auto ask = AskFor(*account, *request, res);
    if (!ask) return;
    // Results such as too small a balance or a repeated request come from the store, not from a
    // check made here beforehand.
    AnswerWithdrawal(store_.Withdraw(*ask), *request, res);
}

std::optional<WithdrawalAsk> PayoutRoutes::AskFor(const Account& account, const WithdrawalRequest& request,
                                                  httplib::Response& res) {
    const ListedCurrency* currency = currencies_.Find(request.symbol);
    const char* refusal = nullptr;
    // The order matters: the missing currency is ruled out before its rate is read, and a rate of
    // zero or less must stop here because the payout's amount is divided by it.
    if (!currency) refusal = "choose one of the listed currencies";
    else if (currency->rate <= 0) refusal = "this currency has no rate today";
    else if (!ExchangeModule::KnownMarket(request.market)) refusal = "the market must be COINBASE or BINANCE";
    else if (!LooksLikeAddress(request.address)) refusal = "the address is not an exchange account or wallet";
    // The comma sends the refusal first and then yields the empty result that tells Withdraw to
    // stop.
    if (refusal) return ReportRefusal::Content(res, 400, refusal), std::nullopt;
    // The rate goes into the ask as it is now. The amount the game named is left out.
    return WithdrawalAsk{account.id,     request.signature, request.address, request.symbol,
                         request.market, currency->rate,    kMinimumCoins,   request.timestamp};
}

// Maps each store outcome to one reply. The refusals return from the switch; Recorded and Repeat
// fall out of it and share the body below, which takes address, coins, symbol and market from the
// stored payout and only the signature and timestamp from the request.
void PayoutRoutes::AnswerWithdrawal(const WithdrawOutcome& outcome, const WithdrawalRequest& request,
                                    httplib::Response& res) {
    switch (outcome.result) {
        case WithdrawResult::Failed: return Reply(res, ErrorReplies::kStorageFailed);
        case WithdrawResult::KeyTaken:
            return ReportRefusal::Content(res, 400, "this withdrawal was made by another account");
        case WithdrawResult::BelowMinimum:
            return ReportRefusal::Content(res, 400, "Minimum 0.01 USD required to withdraw.");
        // Only a new payout needs the wake; a repeat has nothing new to hand over.
        case WithdrawResult::Recorded: dispatcher_.Wake(); break;
        case WithdrawResult::Repeat: break;
    }
    // A repeat is answered like the first time: the same payout, paid once.
    Reply(res, ordered_json{{"address", outcome.payout.address},
                            {"amountInQEV", outcome.payout.coins},
                            {"symbol", outcome.payout.symbol},
                            {"market", outcome.payout.market},
                            {"signature", request.signature},
                            {"timestamp", request.timestamp},
                            {"gameId", 5},
                            {"message", outcome.result == WithdrawResult::Recorded ? "withdrawal recorded"
                                                                                   : "withdrawal already recorded"},
                            {"payoutId", outcome.payout.id}});
}

// Here the amount in the currency is text with 11 decimals, next to the coins and their value in
// dollars. An account without payouts gets an empty array and a count of 0.
void PayoutRoutes::ListTransactions(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    ordered_json list = ordered_json::array();
    for (const Payout& p : store_.Payouts(account->id))
        list.push_back({{"id", p.id},
                        {"symbol", p.symbol},
                        {"gameid", 5},
                        {"to", p.address},
                        {"type", "withdraw"},
                        {"amount", PayoutDispatcher::CryptoAmount(p)},
                        {"qevAmount", p.coins},
                        {"amountInUSD", Dollars(p.coins)},
                        {"market", p.market},
                        {"status", p.status},
                        {"exchangeId", p.exchangeId},
                        {"createdAt", p.createdAt}});
    const auto count = list.size();
    Reply(res, ordered_json{{"code", 200}, {"message", "transactions"}, {"transactions", list}, {"totalCount", count}});
}

// The same payouts in another shape: the id is text and the amount a number. The number is read
// back from the 11-decimal text, so both lists show the same rounding.
void PayoutRoutes::ListPayouts(const httplib::Request& req, httplib::Response& res) {
    auto account = Authenticate(req, res);
    if (!account) return;
    ordered_json list = ordered_json::array();
    for (const Payout& p : store_.Payouts(account->id))
        list.push_back({{"_id", std::to_string(p.id)},
                        {"amount", std::stod(PayoutDispatcher::CryptoAmount(p))},
                        {"to", p.address},
                        {"symbol", p.symbol},
                        {"status", p.status},
                        {"type", "withdraw"},
                        {"market", p.market},
                        {"createdAt", p.createdAt},
                        {"__v", 0}});
    Reply(res, ordered_json{{"code", 200}, {"message", "payouts"}, {"transactions", list}});
}

// Needs no login. A gameId other than 5, or none at all, is not an error: it gets status 200 with
// an empty list.
void PayoutRoutes::ListCurrencies(const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("gameId") != "5")
        return Reply(
            res,
            ordered_json{
                {"code", 200}, {"message", "currencies"}, {"currencies", ordered_json::array()}, {"totalCount", 0}});
    Reply(res, currencies_.Reply());
}
