// Withdrawals through the server's HTTP interface: the server pays out its own
// ledger total once per request however often or however fast the game asks,
// the stand-in exchange settles the payout, a failed payout comes back once,
// and the ledger always adds up to the total the API answers.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "ServerStore.h"
#include "SignedReports.h"
#include "backend/ScoreSigner.h"

namespace {

// Given to the server at start and used to sign each request, so a body signed with it passes the
// signature check.
constexpr const char* kKey = "WithdrawTestKey0123456789abcde";

// A withdrawal request whose defaults the server accepts from a player with enough coins. Tests
// change single fields and build the body afterwards.
struct Withdrawal {
    std::string address = "ann@exchange.com";
    // Left at 0 in most tests, which are paid all the same: the server pays its own ledger total
    // and not this number.
    std::int64_t amount = 0;
    std::string symbol = "BTC";
    std::string market = "COINBASE";
    // Taken when the object is made. Two bodies from one object are therefore the same signed
    // request, and a separate request needs a timestamp of its own.
    std::int64_t timestamp = signed_reports::NowMs();

    std::string Text() const {
        return "address=" + address + "&amountInQEV=" + std::to_string(amount) + "&symbol=" + symbol +
               "&market=" + market + "&timestamp=" + std::to_string(timestamp) + "&gameId=5&";
    }
    // Sends the fields both one by one and as the signed message. A field changed in the finished
    // body no longer agrees with the message, and the server must refuse that. Passing another key
    // gives a well-formed body with a wrong signature.
    nlohmann::json Body(const std::string& key = kKey) const {
        return {{"address", address},
                {"amountInQEV", amount},
                {"symbol", symbol},
                {"market", market},
                {"signature", ScoreSigner::getHMACBase64Text(key, Text())},
                {"timestamp", timestamp},
                {"gameId", 5},
                {"message", Text()}};
    }
};

class Withdrawals : public ::testing::Test {
protected:
    // Called by each test instead of a SetUp, because the exchange's delay and outcome are set by
    // flags when the process starts.
    void Start(std::vector<std::string> flags) {
        server = std::make_unique<ServerProcess>(kKey, 0, std::move(flags));
        ASSERT_TRUE(server->running());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    std::string Register(const std::string& email, std::int64_t coins) {
        nlohmann::json body = {{"email", email}, {"password", "secret5"}, {"referred_by", ""}};
        auto reply = client->Post("/user/register", body.dump(), "application/json");
        if (!reply || reply->status != 200) return {};
        // The coins come through the operator's credit command. It is skipped for 0, which that
        // command refuses. An empty token is returned if registering or crediting fails.
        if (coins && server->RunCommand("credit", email, {std::to_string(coins), "test grant"}) != 0) return {};
        return nlohmann::json::parse(reply->body).value("token", "");
    }

    httplib::Result Withdraw(const std::string& token, const nlohmann::json& body) {
        // Each call opens a client of its own, since the concurrency test calls this from eight
        // threads at once.
        httplib::Client own("127.0.0.1", server->port());
        return own.Post("/user/withdraw", {{"jwt", token}}, body.dump(), "application/json");
    }

    std::int64_t Total(const std::string& token) {
        auto reply = client->Get("/user/scores?gameId=5", {{"jwt", token}});
        // -1 marks a failed request, so it cannot be taken for an empty balance.
        return reply && reply->status == 200 ? nlohmann::json::parse(reply->body)["score"].get<std::int64_t>() : -1;
    }

    nlohmann::json Transactions(const std::string& token) {
        auto reply = client->Get("/user/transactions", {{"jwt", token}});
        return reply && reply->status == 200 ? nlohmann::json::parse(reply->body)["transactions"] : nlohmann::json();
    }

    // The first transaction's status once it is no longer `from`, or after ten seconds.
    std::string StatusAfter(const std::string& token, const std::string& from) {
        for (int i = 0; i < 100; ++i) {
            auto list = Transactions(token);
            // A failed request gives a null value and a new account an empty list. Both are passed
            // over and asked for again, so list[0] is read only when it exists.
            if (list.is_array() && !list.empty() && list[0]["status"] != from) return list[0]["status"];
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // On a timeout the old status comes back, so the caller's comparison fails and shows where
        // the payout was stuck.
        return from;
    }

    // The ledger's own sum, read from the data folder as the operator's command does.
    std::int64_t LedgerSum(const std::string& email) {
        // Opens the data folder of the running server directly, so the sum does not pass through
        // the API it is compared with. -1 means the store did not open or has no such account.
        auto ledger = ServerStore::Open("", server->dataFolder() / "data");
        auto account = ledger ? ledger->FindByEmail(email) : std::nullopt;
        if (!account) return -1;
        std::int64_t sum = 0;
        // Debits are lines with negative amounts, so a plain sum gives the balance: a credit of
        // 80000 and its payout add up to 0.
        for (const LedgerLine& line : ledger->Lines(account->id)) sum += line.amount;
        return sum;
    }

    // Declared before the client, so the client is destroyed first.
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(Withdrawals, TheWholeTotalIsPaidOutAndThePayoutGoesFromPendingToCompleted) {
    // A delay above zero leaves time to see the payout as pending before it is completed.
    Start({"--exchange-delay", "1"});
    const std::string token = Register("ann@example.com", 123456);
    auto currencies = client->Get("/currencies/list?gameId=5");
    ASSERT_TRUE(currencies && currencies->status == 200);
    EXPECT_EQ(nlohmann::json::parse(currencies->body)["currencies"][0]["symbol"], "BTC");
    Withdrawal asked;
    asked.amount = 5; // the game's number is not what is paid
    auto reply = Withdraw(token, asked.Body());
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200) << reply->body;
    EXPECT_EQ(nlohmann::json::parse(reply->body)["amountInQEV"], 123456);
    // The coins leave the balance when the request is accepted, while the payout is still pending.
    EXPECT_EQ(Total(token), 0);
    auto list = Transactions(token);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["status"], "pending");
    EXPECT_EQ(list[0]["to"], "ann@exchange.com");
    EXPECT_EQ(list[0]["market"], "COINBASE");
    // A coin is worth 0.0000002 USD here, and 0.0246912 / 64000 = 0.0000003858, written with
    // eleven decimals.
    EXPECT_EQ(list[0]["amount"], "0.00000038580"); // 123456 coins = 0.0246912 USD at 64000 USD a bitcoin
    EXPECT_EQ(StatusAfter(token, "pending"), "completed");
    auto payouts = client->Get("/user/payouts", {{"jwt", token}});
    ASSERT_TRUE(payouts && payouts->status == 200);
    EXPECT_EQ(nlohmann::json::parse(payouts->body)["transactions"][0]["status"], "completed");
    EXPECT_EQ(LedgerSum("ann@example.com"), Total(token));
}

TEST_F(Withdrawals, DoublePressedAndConcurrentWithdrawalsDebitOnce) {
    // The long delay keeps the payouts unsettled while the test runs, so only the requests
    // themselves change the balance.
    Start({"--exchange-delay", "60"});
    const std::string token = Register("ann@example.com", 80000);
    // One object for both presses, so both bodies carry the same timestamp and signature.
    const Withdrawal pressed;
    // The same request twice: answered alike, paid once.
    auto first = Withdraw(token, pressed.Body());
    auto second = Withdraw(token, pressed.Body());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(second->status, 200);
    // The same payout id shows that the second answer repeats the first and starts no new payout.
    EXPECT_EQ(nlohmann::json::parse(second->body)["payoutId"], nlohmann::json::parse(first->body)["payoutId"]);
    // Fresh requests at once, after the balance has gone and with more coins back.
    ASSERT_EQ(server->RunCommand("credit", "ann@example.com", {"90000", "second round"}), 0);
    // Atomic because eight threads may add to it at once.
    std::atomic<int> paid{0};
    std::vector<std::thread> threads;
    // Each its own request: a timestamp of its own, so no two are one signed request.
    const std::int64_t start = pressed.timestamp;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            Withdrawal racing;
            // Gives start + 1 to start + 8. None equals start, which would only repeat the answer
            // to the request already paid.
            racing.timestamp = start + i + 1;
            auto reply = Withdraw(token, racing.Body());
            if (reply && reply->status == 200) ++paid;
        });
    for (auto& thread : threads) thread.join();
    // One request takes all 90000 coins and the other seven must find nothing left to pay out.
    EXPECT_EQ(paid.load(), 1);
    EXPECT_EQ(Total(token), 0);
    // One payout of 80000 from the double press and one of 90000 from the race. Refused requests
    // leave no transaction.
    EXPECT_EQ(Transactions(token).size(), 2u);
    EXPECT_EQ(LedgerSum("ann@example.com"), 0);
}

TEST_F(Withdrawals, AFailedPayoutIsCreditedBackOnce) {
    Start({"--exchange-delay", "0", "--exchange-outcome", "failed"});
    const std::string token = Register("ann@example.com", 60000);
    auto reply = Withdraw(token, Withdrawal{}.Body());
    ASSERT_TRUE(reply && reply->status == 200);
    EXPECT_EQ(StatusAfter(token, "pending"), "failed");
    // Read as soon as the status says failed, so the coins must be back in the ledger by the time
    // that status can be seen.
    EXPECT_EQ(Total(token), 60000);
    // A second credit would raise the total to 120000.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // the dispatcher's next passes add nothing
    EXPECT_EQ(Total(token), 60000);
    EXPECT_EQ(LedgerSum("ann@example.com"), 60000);
}

TEST_F(Withdrawals, WithdrawalsTheServerCannotTrustAreRefused) {
    Start({});
    const std::string token = Register("ann@example.com", 60000);
    // One coin below the 50000 a withdrawal needs, for the case that fails on the balance alone.
    const std::string poor = Register("bob@example.com", 49999);
    struct Case {
        const char* what;
        // Gets the request and its finished body. Changing only the body leaves the signature on
        // the old text; changing the request and building the body again gives a correctly signed
        // request with one bad field.
        std::function<void(Withdrawal&, nlohmann::json&)> change;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"signed with another key", [](Withdrawal& w, nlohmann::json& b) { b = w.Body("another key"); }, token, 400},
        {"text and fields differ", [](Withdrawal&, nlohmann::json& b) { b["address"] = "eve@exchange.com"; }, token,
         400},
        {"an hour old", [](Withdrawal& w, nlohmann::json& b) { w.timestamp -= 3600000, b = w.Body(); }, token, 400},
        {"no currency chosen", [](Withdrawal& w, nlohmann::json& b) { w.symbol = "", b = w.Body(); }, token, 400},
        {"an unknown currency", [](Withdrawal& w, nlohmann::json& b) { w.symbol = "DOGE", b = w.Body(); }, token, 400},
        {"an unknown market", [](Withdrawal& w, nlohmann::json& b) { w.market = "KRAKEN", b = w.Body(); }, token, 400},
        {"an empty address", [](Withdrawal& w, nlohmann::json& b) { w.address = "", b = w.Body(); }, token, 400},
        {"one coin short", [](Withdrawal&, nlohmann::json&) {}, poor, 400},
        {"not signed in", [](Withdrawal&, nlohmann::json&) {}, "not a token", 401},
    };
    for (const Case& c : cases) {
        // A new request for each case, so no change carries over and each timestamp is fresh.
        Withdrawal w;
        nlohmann::json body = w.Body();
        c.change(w, body);
        auto reply = Withdraw(c.token, body);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what << ": " << reply->body;
        // The length of the reply carries meaning for the game, so a refusal must not be reworded
        // to exactly this size.
        EXPECT_NE(reply->body.size(), 93u) << c.what << ": 93 characters read as account blocked";
    }
    // Both balances are read again, so a refusal that still took coins would show.
    EXPECT_EQ(Total(token), 60000);
    EXPECT_EQ(Total(poor), 49999);
    EXPECT_TRUE(Transactions(token).empty());
}

TEST_F(Withdrawals, TheOperatorsGrantCarriesItsReasonAndTheLedgerAddsUpToTheTotal) {
    Start({});
    const std::string token = Register("ann@example.com", 0);
    // Exit code 2 is for an amount that cannot be used, such as 0 or 12abc. Code 1 is for a proper
    // number that cannot be booked: -5 on a total of 0, or an account that does not exist.
    EXPECT_EQ(server->RunCommand("credit", "ann@example.com", {"0", "nothing"}), 2);
    EXPECT_EQ(server->RunCommand("credit", "ann@example.com", {"12abc", "typo"}), 2);
    EXPECT_EQ(server->RunCommand("credit", "ann@example.com", {"-5", "below zero"}), 1);
    EXPECT_EQ(server->RunCommand("credit", "nobody@example.com", {"5", "no account"}), 1);
    EXPECT_EQ(server->RunCommand("credit", "ann@example.com", {"750", "sorry for the outage"}), 0);
    EXPECT_EQ(server->RunCommand("ledger", "ann@example.com"), 0);
    auto ledger = ServerStore::Open("", server->dataFolder() / "data");
    ASSERT_TRUE(ledger);
    const auto lines = ledger->Lines(ledger->FindByEmail("ann@example.com")->id);
    // A single line shows that the four refused commands wrote nothing to the ledger.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].note, "sorry for the outage");
    EXPECT_EQ(Total(token), 750);
    EXPECT_EQ(LedgerSum("ann@example.com"), 750);
    // The player's history shows the grant with its reason.
    auto history = client->Get("/user/transactions/history?pageNumber=0&pageSize=10", {{"jwt", token}});
    ASSERT_TRUE(history && history->status == 200);
    const auto data = nlohmann::json::parse(history->body)["data"];
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0]["type"], "SUPPORT_GRANT");
    EXPECT_EQ(data[0]["description"], "sorry for the outage");
    EXPECT_EQ(data[0]["amount"], 750);
}

} // namespace
