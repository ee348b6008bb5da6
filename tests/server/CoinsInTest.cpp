// Coins that come from outside play: packs bought at the store module and
// credited only against a purchase token the store confirms, once; and the
// referral reward a friend's registration pays, with the invites and
// rewards lists that show it.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "ServerStore.h"
#include "SignedReports.h"
#include "referrals/ReferralProgram.h"

namespace {

using nlohmann::json;

// Plays the client's side over HTTP against a server process started for the test, then judges
// each step by the account's total rather than by the reply alone. A purchase runs through an
// order, its confirmation and a signed report that carries the resulting token; a referral needs
// only a registration that names a friend's code. The concurrent tests give each thread its own
// client and check that one request alone had an effect. Two tests stand apart from the fixture:
// one points the server at a store that does not answer, the other calls the referral rules
// directly on a store in a temporary folder.
constexpr const char* kKey = "CoinsInTestKey0123456789abcdef";

// Googletest makes a new fixture for each test, and with it a new server, which is why the same
// addresses can be registered again from test to test.
class CoinsIn : public ::testing::Test {
protected:
    // The client is made here and not as an initialised member, since the port is of use only once
    // the server is known to run. A failed assertion here skips the test body.
    void SetUp() override {
        ASSERT_TRUE(server.running());
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    }

    // A refusal or a lost connection gives a null value, which tests check with is_null. Calling
    // value() on that null throws, so a test that goes straight for the token stops there instead
    // of going on with an empty one.
    json Register(const std::string& email, const std::string& referredBy = "") {
        json body = {{"email", email}, {"password", "secret5"}, {"referred_by", referredBy}};
        auto reply = client->Post("/user/register", body.dump(), "application/json");
        if (!reply || reply->status != 200) return {};
        return json::parse(reply->body);
    }

    // Status is -1 when no reply came at all, which keeps a dead connection apart from a refusal.
    // Parsing does not throw, so an error reply whose body is not JSON still lets the caller check
    // its status.
    json PostJson(const std::string& path, const json& body, int& status) {
        auto reply = client->Post(path, body.dump(), "application/json");
        status = reply ? reply->status : -1;
        return reply ? json::parse(reply->body, nullptr, false) : json();
    }

    // A pack bought at the store: its order opened and confirmed; the token.
    std::string Buy(const std::string& productId) {
        int status = 0;
        const json order = PostJson("/store/orders", {{"productId", productId}}, status);
        // The status must be checked before the order id is read: looking up a missing key in a
        // const json object is undefined. Failure gives an empty token.
        if (status != 200) return {};
        const json done = PostJson("/store/orders/confirm", {{"orderId", order["orderId"]}}, status);
        return status == 200 ? done.value("purchaseToken", "") : "";
    }

    // The id is what separates a retry from a new report: the same id stands for a report sent
    // again, a fresh id for a new claim. The coins appear both as the amount and in the
    // description text, so the two agree even when a test misstates them.
    int ReportPurchase(const std::string& token, std::int64_t coins, const std::string& purchaseToken, int id) {
        json body = json::parse(
            signed_reports::Body(kKey, coins, "purchased " + std::to_string(coins) + " coins", signed_reports::Id(id)));
        // The token is added after the signed body is built, so it is not among the values given
        // to the signing helper. An empty token leaves the field out entirely, which is how the
        // missing-token case is made.
        if (!purchaseToken.empty()) body["purchaseToken"] = purchaseToken;
        auto reply = client->Post("/user/scores", {{"jwt", token}}, body.dump(), "application/json");
        return reply ? reply->status : -1;
    }

    json Get(const std::string& token, const std::string& path) {
        auto reply = client->Get(path, {{"jwt", token}});
        if (!reply || reply->status != 200) return {};
        return json::parse(reply->body);
    }

    // The default of -1 cannot be mistaken for an account that has earned nothing, whose score is
    // 0.
    std::int64_t Total(const std::string& token) { return Get(token, "/user/scores?gameId=5").value("score", -1); }

    ServerProcess server{kKey};
    std::unique_ptr<httplib::Client> client;
};

TEST_F(CoinsIn, AConfirmedPurchaseCreditsItsCoinsOnceAndToOneAccount) {
    const std::string ann = Register("ann@example.com").value("token", "");
    const std::string bob = Register("bob@example.com").value("token", "");
    const std::string token = Buy("coins_550");
    // Stops here if the purchase failed, since an empty token would turn the reports below into
    // reports without one.
    ASSERT_EQ(token.size(), 64u);

    EXPECT_EQ(ReportPurchase(ann, 550, token, 1), 200);
    EXPECT_EQ(Total(ann), 550);
    // The same report again (its reply lost) and the token in a new report: nothing more.
    EXPECT_EQ(ReportPurchase(ann, 550, token, 1), 200);
    // The status is left unchecked on purpose of the total: whichever way the server answers, the
    // account must stay at 550 and not reach 1100.
    ReportPurchase(ann, 550, token, 2);
    EXPECT_EQ(Total(ann), 550);
    // Another account cannot take a token already used.
    EXPECT_EQ(ReportPurchase(bob, 550, token, 3), 400);
    EXPECT_EQ(Total(bob), 0);
}

TEST_F(CoinsIn, OneTokenReportedAtOnceFromTwoAccountsCreditsOnce) {
    const std::string ann = Register("ann@example.com").value("token", "");
    const std::string bob = Register("bob@example.com").value("token", "");
    const std::string token = Buy("coins_1200");
    std::vector<std::thread> senders;
    for (int i = 0; i < 8; ++i)
        senders.emplace_back([&, i] {
            // A client per thread means a connection per thread, so the reports can overlap on the
            // server instead of queuing behind one another.
            httplib::Client own("127.0.0.1", server.port());
            json body =
                json::parse(signed_reports::Body(kKey, 1200, "purchased 1200 coins", signed_reports::Id(100 + i)));
            body["purchaseToken"] = token;
            own.Post("/user/scores", {{"jwt", i % 2 ? ann : bob}}, body.dump(), "application/json");
        });
    for (auto& sender : senders) sender.join();
    // Odd threads report for ann and even ones for bob, and either may win, so only the sum is
    // fixed. Two credits would make it 2400.
    EXPECT_EQ(Total(ann) + Total(bob), 1200);
}

TEST_F(CoinsIn, ForgedMissingOrMisstatedTokensCreditNothing) {
    const std::string ann = Register("ann@example.com").value("token", "");
    const std::string small = Buy("coins_100");
    int status = 0;
    // Opened but never confirmed, so it has an order id and no purchase token. The last case sends
    // that order id in the token's place.
    const json pending = PostJson("/store/orders", {{"productId", "coins_1200"}}, status);
    ASSERT_EQ(status, 200);
    struct Case {
        const char* what;
        std::int64_t coins;
        std::string token;
    };
    const Case cases[] = {
        {"no token", 550, ""},
        {"a token the store never made", 550, std::string(64, 'a')},
        {"not a token at all", 550, "../verify"},
        {"a 100-coin token claimed as 1200", 1200, small},
        {"an order never confirmed", 1200, pending.value("orderId", "")},
    };
    // Raised before each use, so the five cases send ids 11 to 15 and the genuine claim sends 16.
    // No refusal can then come from a repeated id.
    int id = 10;
    for (const Case& c : cases) EXPECT_EQ(ReportPurchase(ann, c.coins, c.token, ++id), 400) << c.what;
    // Checked before the genuine claim, which shows that none of the five refusals credited
    // anything. The claim after it also shows that the refused 1200 did not use up the 100-coin
    // token.
    EXPECT_EQ(Total(ann), 0);
    // The genuine claim of that token still works afterwards.
    EXPECT_EQ(ReportPurchase(ann, 100, small, ++id), 200);
    EXPECT_EQ(Total(ann), 100);
}

// A store that cannot be asked is no refusal: the game keeps the report and sends it again.
TEST(CoinsInStoreDown, APurchaseIsAnsweredTryAgainWhileTheStoreCannotBeAsked) {
    // Only the address used for checking tokens leads to a free port where nothing listens. The
    // server's own store pages still answer, so the order below can be opened and confirmed as
    // usual and the failure falls on the report alone.
    ServerProcess server(
        kKey, 0, {"--store-base-url", "http://127.0.0.1:" + std::to_string(ServerProcess::FreePort()) + "/store/"});
    ASSERT_TRUE(server.running());
    httplib::Client client("127.0.0.1", server.port());
    const json registered =
        json::parse(client
                        .Post("/user/register", R"({"email":"ann@example.com","password":"secret5","referred_by":""})",
                              "application/json")
                        ->body);
    const std::string jwt = registered.value("token", "");
    const json order =
        json::parse(client.Post("/store/orders", R"({"productId":"coins_100"})", "application/json")->body);
    const json bought = json::parse(
        client.Post("/store/orders/confirm", json{{"orderId", order["orderId"]}}.dump(), "application/json")->body);
    json body = json::parse(signed_reports::Body(kKey, 100, "purchased 100 coins", signed_reports::Id(1)));
    body["purchaseToken"] = bought["purchaseToken"];
    auto reply = client.Post("/user/scores", {{"jwt", jwt}}, body.dump(), "application/json");
    ASSERT_TRUE(reply);
    // A 400 here would read as a final refusal, like those for forged tokens, and the player would
    // lose coins already paid for.
    EXPECT_EQ(reply->status, 503);
    EXPECT_EQ(json::parse(client.Get("/user/scores?gameId=5", {{"jwt", jwt}})->body)["score"], 0);
}

TEST_F(CoinsIn, TheStoreConfirmsOnlyPendingOrdersOfItsOwnProducts) {
    int status = 0;
    PostJson("/store/orders", {{"productId", "coins_9999999"}}, status);
    EXPECT_EQ(status, 404);
    const json order = PostJson("/store/orders", {{"productId", "coins_100"}}, status);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(order["coins"], 100);
    // Cancelling ends the pending state, so the confirmation that follows finds no such order and
    // gets the same 404 as an unknown product.
    PostJson("/store/orders/cancel", {{"orderId", order["orderId"]}}, status);
    EXPECT_EQ(status, 200);
    PostJson("/store/orders/confirm", {{"orderId", order["orderId"]}}, status);
    EXPECT_EQ(status, 404);
    // A confirmed order answers its one token again when confirmed twice.
    const json other = PostJson("/store/orders", {{"productId", "coins_100"}}, status);
    const json first = PostJson("/store/orders/confirm", {{"orderId", other["orderId"]}}, status);
    const json second = PostJson("/store/orders/confirm", {{"orderId", other["orderId"]}}, status);
    // Repeating the same token lets a buyer whose first reply was lost confirm again without
    // ending up with two tokens to spend.
    EXPECT_EQ(first["purchaseToken"], second["purchaseToken"]);
    const json verified = PostJson("/store/verify", {{"purchaseToken", first["purchaseToken"]}}, status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(verified["coins"], 100);
}

TEST_F(CoinsIn, ARegistrationWithACodePaysTheFriendOnceAndShowsInBothLists) {
    const json ann = Register("ann@example.com");
    const std::string annToken = ann.value("token", "");
    const std::string code = ann.value("referralCode", "");
    ASSERT_FALSE(code.empty());
    ASSERT_FALSE(Register("bob@example.com", code).is_null());
    // Registering the same address again is refused and pays nothing.
    EXPECT_TRUE(Register("bob@example.com", code).is_null());
    // The address differs only in letter case and still counts as taken, so one person cannot earn
    // the friend a second reward by respelling it.
    EXPECT_TRUE(Register("BOB@example.com", code).is_null());

    EXPECT_EQ(Total(annToken), 500);
    const json invites = Get(annToken, "/user/invites");
    ASSERT_EQ(invites["invites"].size(), 1u);
    EXPECT_EQ(invites["invites"][0]["email"], "bob@example.com");
    const json history = Get(annToken, "/user/transactions/history?pageNumber=0&pageSize=10");
    ASSERT_EQ(history["data"].size(), 1u);
    EXPECT_EQ(history["data"][0]["email"], "bob@example.com");
    EXPECT_EQ(history["data"][0]["amount"], 500);
    // The reward is the ledger's: the invitee's own total is untouched.
    EXPECT_EQ(Total(Register("cy@example.com", code).value("token", "")), 0);
    // Bob's registration and cy's each paid 500; the two refused repeats for bob added nothing.
    EXPECT_EQ(Total(annToken), 1000);
    // Get turns any status but 200 into null, so this shows that a page of 1000 is refused where a
    // page of 10 was served.
    EXPECT_TRUE(Get(annToken, "/user/transactions/history?pageNumber=0&pageSize=1000").is_null());
}

TEST_F(CoinsIn, OneAddressRegisteredAtOnceFromManyClientsPaysTheFriendOnce) {
    const json ann = Register("ann@example.com");
    const std::string code = ann.value("referralCode", "");
    // Counted from several threads, hence atomic. A lost connection and a refusal both leave it
    // unchanged, so the final 1 means one success among eight attempts.
    std::atomic<int> registered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i)
        clients.emplace_back([&] {
            httplib::Client own("127.0.0.1", server.port());
            const json body = {{"email", "bob@example.com"}, {"password", "secret5"}, {"referred_by", code}};
            auto reply = own.Post("/user/register", body.dump(), "application/json");
            if (reply && reply->status == 200) ++registered;
        });
    for (auto& sender : clients) sender.join();
    EXPECT_EQ(registered.load(), 1);
    // Had all eight gone through, the friend would hold 4000.
    EXPECT_EQ(Total(ann.value("token", "")), 500);
    EXPECT_EQ(Get(ann.value("token", ""), "/user/invites")["invites"].size(), 1u);
}

TEST_F(CoinsIn, ABlockedFriendEarnsNothing) {
    const json ann = Register("ann@example.com");
    // The block has to be in place when bob registers, because that is when the reward is decided.
    // Unblocking before the total is read shows that the missed reward is not paid later, while
    // the invite itself is still listed.
    ASSERT_EQ(server.RunCommand("block", "ann@example.com"), 0);
    ASSERT_FALSE(Register("bob@example.com", ann.value("referralCode", "")).is_null());
    ASSERT_EQ(server.RunCommand("unblock", "ann@example.com"), 0);
    EXPECT_EQ(Total(ann.value("token", "")), 0);
    EXPECT_EQ(Get(ann.value("token", ""), "/user/invites")["invites"].size(), 1u);
}

// The program's own rules, on a store of its own: what each registration
// pays the code's owner, and that the ledger says the same.
TEST(ReferralProgram, PaysOnceNeverABlockedFriendAndNeverMoreThanTheMost) {
    // The process id keeps test runs at the same time out of each other's folders.
    const auto folder = std::filesystem::temp_directory_path() / ("bw-referrals-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto store = ServerStore::Open("", folder);
    ASSERT_TRUE(store);
    auto ann = store->CreateAccount("ann@example.com", "hash", "");
    ASSERT_TRUE(ann);
    // Three programs with different rewards work on one store, so their payments add up in the
    // same account. The generous one asks for ten times the most a reward may be and must be held
    // to that limit.
    ReferralProgram program(*store, 500);
    ReferralProgram generous(*store, ReferralProgram::kMostReward * 10);
    ReferralProgram stingy(*store, 0);
    struct Case {
        ReferralProgram* program;
        const char* email;
        std::string code;
        bool blockAnnFirst;
        RegisterResult result;
        ReferralOutcome referral;
        std::int64_t annTotal;
    };
    // The order of the rows matters, as each total is the running one after that row. It goes to
    // 500 with bob, stays there through the next four rows, rises by the largest reward with fay
    // and does not move for gus.
    const Case cases[] = {
        {&program, "bob@example.com", ann->referralCode, false, RegisterResult::Created, ReferralOutcome::Paid, 500},
        {&program, "BOB@example.com", ann->referralCode, false, RegisterResult::EmailTaken, ReferralOutcome::Failed,
         500},
        {&program, "cy@example.com", "", false, RegisterResult::Created, ReferralOutcome::NoCode, 500},
        {&program, "di@example.com", "nope", false, RegisterResult::Created, ReferralOutcome::UnknownCode, 500},
        {&stingy, "ed@example.com", ann->referralCode, false, RegisterResult::Created, ReferralOutcome::NoReward, 500},
        {&generous, "fay@example.com", ann->referralCode, false, RegisterResult::Created, ReferralOutcome::Paid,
         500 + ReferralProgram::kMostReward},
        {&program, "gus@example.com", ann->referralCode, true, RegisterResult::Created,
         ReferralOutcome::ReferrerBlocked, 500 + ReferralProgram::kMostReward},
    };
    for (const Case& c : cases) {
        // Nothing lifts the block again, so a row placed after this one would run with ann still
        // blocked.
        if (c.blockAnnFirst) store->SetBlocked("ann@example.com", true);
        const RegisterOutcome outcome = c.program->Register(c.email, "hash", c.code, 1);
        EXPECT_EQ(outcome.result, c.result) << c.email;
        // The referral outcome is compared only for accounts that were created; a refused
        // registration is judged by its result and the unchanged total.
        if (outcome.result == RegisterResult::Created) {
            EXPECT_EQ(outcome.referral, c.referral) << c.email;
        }
        EXPECT_EQ(*store->Total(ann->id), c.annTotal) << c.email;
    }
    // Only bob and fay brought a payment. The invite count below is higher because it also
    // includes registrations with a valid code that paid nothing.
    EXPECT_EQ(store->ReferralRewards(ann->id, 0, 10).size(), 2u);
    EXPECT_EQ(store->ReferredBy(ann->referralCode).size(), 4u) << "bob, ed, fay and gus";
    // The store is closed before its folder is deleted, so no file in it is still open.
    store.reset();
    std::filesystem::remove_all(folder);
}

} // namespace
