#pragma once
// The backend's withdrawal calls:
//   POST user/withdraw                 the signed withdrawal ("jwt"): the whole ledger total, paid once per request
//   GET  user/transactions             the player's withdrawals with their status ("jwt")
//   GET  user/payouts                  the same as payout records ("jwt")
//   GET  currencies/list?gameId=5      the currencies with their rates
// A withdrawal is refused below kMinimumCoins, for a currency not listed or
// without a rate, a market the exchanges do not have, or an address that is
// not one.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "ScoreVerifier.h"
#include "ServerStore.h"
#include "TokenSigner.h"
#include "exchange/CurrencyList.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class PayoutDispatcher;
struct WithdrawalRequest;

class PayoutRoutes {
public:
    using Now = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::int64_t kMinimumCoins = 50000; // 0.01 US dollars at 0.0000002 a coin

    PayoutRoutes(ServerStore& store, TokenSigner signer, ScoreVerifier verifier, CurrencyList currencies,
                 PayoutDispatcher& dispatcher, Now now);

    void Mount(httplib::Server& server);

private:
    std::optional<Account> Authenticate(const httplib::Request& req, httplib::Response& res);
    void Withdraw(const httplib::Request& req, httplib::Response& res);
    // The store's ask for a checked request, or none with the refusal replied.
    std::optional<WithdrawalAsk> AskFor(const Account& account, const WithdrawalRequest& request,
                                        httplib::Response& res);
    void AnswerWithdrawal(const WithdrawOutcome& outcome, const WithdrawalRequest& request, httplib::Response& res);
    void ListTransactions(const httplib::Request& req, httplib::Response& res);
    void ListPayouts(const httplib::Request& req, httplib::Response& res);
    void ListCurrencies(const httplib::Request& req, httplib::Response& res);
    std::int64_t NowMs() const;

    ServerStore& store_;
    TokenSigner signer_;
    ScoreVerifier verifier_;
    CurrencyList currencies_;
    PayoutDispatcher& dispatcher_;
    Now now_;
};
