// The game-backend emulator's wire form and money rules, the payment
// provider's OAuth refusals, and the realtime database, in process.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "SatoshiServer.h"
#include "ServerProcess.h"
#include "gamebackend/CloudFunctions.h"
#include "gamebackend/GameBackendStore.h"
#include "gamebackend/WheelTable.h"
#include "zbd/ZbdRegistration.h"

namespace {

using json = nlohmann::json;

// Empty for an envelope without an error, and for a reply that is not an object, where value()
// would throw.
std::string ErrorOf(const json& envelope) { return envelope.is_object() ? envelope.value("error", "") : ""; }

std::string PlayerOf(SatoshiServer& server, const std::string& ticket) {
    return server.Call("GetAccountInfo", json::object(), ticket)["data"]["AccountInfo"]["PlayFabId"];
}

// Limits low enough to reach in a few calls. Tickets live 30 days so that a test can move the
// clock by a day and keep its login.
GameBackendRules SmallCaps() {
    GameBackendRules rules;
    rules.dailyEarningCap = 3;
    rules.dailyWithdrawAllowance = 5;
    rules.freeSpinsPerDay = 2;
    rules.ticketLifetimeSeconds = 30 * 86400;
    return rules;
}

// Opens a level play on the server; the id its win is paid against.
std::string StartLevel(SatoshiServer& server, const std::string& ticket) {
    const json answer = server.Cloud(ticket, "startLevel");
    // EXPECT, because ASSERT returns without a value and does not compile in a function that
    // returns one.
    EXPECT_TRUE(answer["success"].get<bool>()) << answer.dump();
    return answer["data"];
}

json WinLevel(SatoshiServer& server, const std::string& ticket, const std::string& levelId) {
    return server.Cloud(ticket, "addPoint", {{"amount", 1}, {"levelId", levelId}});
}

// Plays and wins n levels, each under the id the server made at its start.
void WinLevels(SatoshiServer& server, const std::string& ticket, int n) {
    // Start and win alternate because a later start replaces the open play. The answers are
    // dropped, so n may pass the daily cap: the wins beyond it add nothing.
    for (int i = 0; i < n; ++i) WinLevel(server, ticket, StartLevel(server, ticket));
}

TEST(GameBackendWire, LoginKeepsOnePlayerPerCustomIdAndTicketsExpire) {
    SatoshiServer server;
    ASSERT_TRUE(server.running());
    const json first =
        server.Call("LoginWithCustomID", {{"TitleId", "B71CK"},
                                          {"CustomId", "device-1"},
                                          {"CreateAccount", true},
                                          {"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}});
    ASSERT_EQ(first.value("code", 0), 200) << first.dump();
    EXPECT_TRUE(first["data"]["NewlyCreated"].get<bool>());
    EXPECT_EQ(first["data"]["InfoResultPayload"]["UserVirtualCurrency"], json({{"PT", 0}, {"SR", 0}}));
    // A second login with the same id must find the player made above; PlayerOf asks through the
    // new ticket and the ids are compared.
    const std::string ticket = server.Login("device-1");
    EXPECT_EQ(PlayerOf(server, ticket), first["data"]["PlayFabId"]);

    EXPECT_EQ(ErrorOf(server.Call("LoginWithCustomID", {{"TitleId", "B71CK"}, {"CustomId", "nobody"}})),
              "AccountNotFound");
    EXPECT_EQ(ErrorOf(server.Call("LoginWithCustomID", {{"TitleId", "OTHER"}, {"CustomId", "device-1"}})),
              "InvalidTitleId");
    EXPECT_EQ(ErrorOf(server.Call("GetUserInventory", json::object())), "NotAuthenticated");
    // Calls take no time on the server's clock, so the ticket stays valid until this jump to one
    // second past a day. An expired ticket gets the same error as a missing one.
    server.AdvanceSeconds(24 * 3600 + 1);
    const json expired = server.Call("GetUserInventory", json::object(), ticket);
    EXPECT_EQ(ErrorOf(expired), "NotAuthenticated");
    EXPECT_EQ(expired.value("code", 0), 401);
}

TEST(GameBackendWire, DisplayNamesAreThreeToTwentyFiveCharactersAndUnique) {
    SatoshiServer server;
    const std::string ann = server.Login("ann"), bob = server.Login("bob");
    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {"ab", "InvalidParams"}, {std::string(26, 'x'), "InvalidParams"}, {"Ann", ""}, {std::string(25, 'y'), ""}};
    // Run in order on one account: 2 and 26 characters fail, 3 and 25 pass, so ann ends with the
    // 25 y's and no longer as Ann.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", c.name}}, ann)), c.error)
            << c.name;
    EXPECT_EQ(ErrorOf(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", std::string(25, 'y')}}, bob)),
              "NameNotAvailable");
    EXPECT_EQ(ErrorOf(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", std::string(25, 'Y')}}, bob)),
              "NameNotAvailable")
        << "names differ by more than case";
    EXPECT_EQ(server.Call("GetAccountInfo", json::object(), ann)["data"]["AccountInfo"]["TitleInfo"]["DisplayName"],
              std::string(25, 'y'));
    EXPECT_FALSE(
        server.Call("GetAccountInfo", json::object(), bob)["data"]["AccountInfo"]["TitleInfo"].contains("DisplayName"));
}

TEST(GameBackendWire, UnknownFunctionIsRefusedAndBadBodiesAreInvalid) {
    SatoshiServer server;
    const std::string ticket = server.Login("p");
    EXPECT_EQ(ErrorOf(server.Call("ExecuteCloudScript", {{"FunctionName", "giveMeSats"}}, ticket)),
              "CloudScriptNotFound");
    // A missing FunctionName is a malformed request, unlike the well-formed but unknown name
    // above.
    EXPECT_EQ(ErrorOf(server.Call("ExecuteCloudScript", json::object(), ticket)), "InvalidParams");
    EXPECT_EQ(
        ErrorOf(server.Call("GetLeaderboard", {{"StatisticName", "PlayerScore"}, {"MaxResultsCount", 0}}, ticket)),
        "InvalidParams");
}

TEST(GameBackendWire, CallsBeyondTheRateAreRefusedWith429) {
    GameBackendRules rules;
    rules.callsPerMinute = 3;
    SatoshiServer server(rules);
    const std::string ticket = server.Login("busy");
    // Login has not used up one of the three calls. Time stands still, so the fourth falls in the
    // same minute, and 60 seconds later there is room again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ErrorOf(server.Call("GetUserInventory", json::object(), ticket)), "");
    EXPECT_EQ(server.Call("GetUserInventory", json::object(), ticket).value("code", 0), 429);
    server.AdvanceSeconds(60);
    EXPECT_EQ(ErrorOf(server.Call("GetUserInventory", json::object(), ticket)), "");
}

TEST(AddPoint, CreditsOneSatPerLevelPlayTheServerOpenedWithinTheDailyCap) {
    // The sum through the test: the first play pays 1, the refused claims 0, the five wins 2 up to
    // the cap of 3, and the win after the day change 1, which makes 4.
    SatoshiServer server(SmallCaps());
    const std::string ticket = server.Login("winner");
    const std::string play = StartLevel(server, ticket);
    EXPECT_EQ(play.size(), 32u);
    EXPECT_EQ(WinLevel(server, ticket, play), json({{"type", "addPoint"}, {"success", true}, {"data", "1"}}));
    EXPECT_EQ(WinLevel(server, ticket, play)["data"], "This reward was already paid.");
    const std::string open = StartLevel(server, ticket);
    // This play is open, so the cases that name it fail for their amount: too large, zero, or a
    // string. The others lack a levelId or name one the client made up, and json() sends no
    // parameter.
    const json refused[] = {{{"amount", 50}, {"levelId", open}},
                            {{"amount", 1}},
                            {{"amount", 0}, {"levelId", open}},
                            {{"amount", "1"}, {"levelId", open}},
                            {{"amount", 1}, {"reportId", "made-by-the-client"}},
                            {{"amount", 1}, {"levelId", "made-by-the-client"}},
                            json()};
    for (const auto& parameter : refused)
        EXPECT_FALSE(server.Cloud(ticket, "addPoint", parameter)["success"].get<bool>()) << parameter.dump();
    EXPECT_EQ(server.Cloud(ticket, "getPoints")["data"], "1");
    WinLevels(server, ticket, 5);
    EXPECT_EQ(server.Cloud(ticket, "getPoints")["data"], "3") << "the cap of 3 a day holds";
    server.AdvanceDays(1);
    WinLevels(server, ticket, 1);
    EXPECT_EQ(server.Cloud(ticket, "getPoints")["data"], "4");
    const std::string player = PlayerOf(server, ticket);
    EXPECT_EQ(server.services().store().LedgerSum(player, "PT"), 4);
}

// Ids the server did not make for this player's open play pay nothing: made-up
// ones, another player's, one replaced by a later start, or one claimed sooner
// than a level can be won.
TEST(AddPoint, OnlyThePlayersOpenLevelPlayPays) {
    GameBackendRules rules = SmallCaps();
    rules.shortestLevelSeconds = 20;
    SatoshiServer server(rules);
    const std::string ann = server.Login("ann"), bob = server.Login("bob");
    const std::string bobsPlay = StartLevel(server, bob);
    const std::string replaced = StartLevel(server, ann);
    const std::string open = StartLevel(server, ann);
    // Twenty seconds meet the minimum for the plays started so far, so the next refusals come from
    // the id and not the time.
    server.AdvanceSeconds(20);
    EXPECT_EQ(WinLevel(server, ann, bobsPlay)["data"], "There is no such level play to pay.");
    EXPECT_EQ(WinLevel(server, ann, replaced)["data"], "There is no such level play to pay.");
    // Started at second 20, this replaces open. After 19 seconds it is too early to claim and
    // after 20 it pays, so the limit is inclusive.
    const std::string quick = StartLevel(server, ann);
    EXPECT_EQ(WinLevel(server, ann, open)["data"], "There is no such level play to pay.") << "replaced by the start";
    server.AdvanceSeconds(19);
    EXPECT_EQ(WinLevel(server, ann, quick)["data"], "That level was won too quickly to pay.");
    server.AdvanceSeconds(1);
    EXPECT_TRUE(WinLevel(server, ann, quick)["success"].get<bool>()) << "still open after the early try";
    // Ann's failed claim on this id did not use it up for bob.
    EXPECT_TRUE(WinLevel(server, bob, bobsPlay)["success"].get<bool>());
    EXPECT_EQ(server.Cloud(ann, "getPoints")["data"], "1");
}

TEST(HighScore, OnlyTheCloudFunctionWritesPlayerScore) {
    SatoshiServer server;
    const std::string ann = server.Login("ann"), bob = server.Login("bob"), cid = server.Login("cid");
    server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Ann"}}, ann);
    // A direct write from the client is refused, so a score has to go through UpdateHighScore.
    EXPECT_EQ(ErrorOf(server.Call("UpdatePlayerStatistics",
                                  {{"Statistics", {{{"StatisticName", "PlayerScore"}, {"Value", 999999}}}}}, ann)),
              "NotAuthorized");
    EXPECT_TRUE(server.Cloud(ann, "UpdateHighScore", {{"amount", 300}})["success"].get<bool>());
    EXPECT_EQ(server.Cloud(ann, "UpdateHighScore", {{"amount", 100}})["data"], "300") << "a lower score keeps the best";
    EXPECT_FALSE(server.Cloud(ann, "UpdateHighScore", {{"amount", -5}})["success"].get<bool>());
    server.Cloud(bob, "UpdateHighScore", {{"amount", 500}});
    const json top =
        server.Call("GetLeaderboard", {{"StatisticName", "PlayerScore"}, {"StartPosition", 0}, {"MaxResultsCount", 10}},
                    cid)["data"]["Leaderboard"];
    // cid has no score and so no row: bob's 500 is at position 0 and Ann's 300 at 1, counted from
    // zero.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["StatValue"], 500);
    EXPECT_EQ(top[1]["DisplayName"], "Ann");
    EXPECT_EQ(top[1]["Position"], 1);
    // A window of one row is the player herself, with her place on the whole board: 1, not 0.
    const json own =
        server.Call("GetLeaderboardAroundPlayer", {{"StatisticName", "PlayerScore"}, {"MaxResultsCount", 1}},
                    ann)["data"]["Leaderboard"];
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]["Position"], 1);
    EXPECT_TRUE(server
                    .Call("GetLeaderboardAroundPlayer", {{"StatisticName", "PlayerScore"}, {"MaxResultsCount", 1}},
                          cid)["data"]["Leaderboard"]
                    .empty());
}

TEST(Withdraw, AsksForTheZebedeeLinkThenPaysWithinTheDailyAllowance) {
    GameBackendRules rules = SmallCaps();
    // Raised above the 3 of SmallCaps so that six wins in a day can pay in full; the withdrawal
    // allowance stays at 5.
    rules.dailyEarningCap = 10;
    SatoshiServer server(rules);
    const std::string ticket = server.Login("payee");
    WinLevels(server, ticket, 3);
    EXPECT_EQ(server.Cloud(ticket, "withdraw", {{"amount", 2}})["data"], "please login with ZEBEDEE");
    const json linked = server.Link(ticket, "lightning_lou");
    ASSERT_TRUE(linked["success"].get<bool>()) << linked.dump();
    EXPECT_EQ(linked["data"]["gamertag"], "lightning_lou");
    EXPECT_EQ(linked["data"]["email"], "lightning_lou@zbd.test");

    for (int amount : {0, -4})
        EXPECT_FALSE(server.Cloud(ticket, "withdraw", {{"amount", amount}})["success"].get<bool>());
    // 4 is within the allowance of 5 but above the balance of 3.
    EXPECT_EQ(server.Cloud(ticket, "withdraw", {{"amount", 4}})["data"], "NOT ENOUGH BALANCE!");
    const json paid = server.Cloud(ticket, "withdraw", {{"amount", 2}});
    EXPECT_EQ(paid, json({{"type", "withdraw"}, {"success", true}, {"data", "2 sats sent to lightning_lou!"}}));
    EXPECT_EQ(server.Cloud(ticket, "getsatRedeemed")["data"], "2");
    EXPECT_EQ(server.Cloud(ticket, "getPoints")["data"], "1");

    // The balance goes from 1 to 7, then 4 sats leave 3. The last request for 2 is covered by the
    // balance but would make 6 of the day's 5, so 1 remains.
    server.AdvanceDays(1);
    WinLevels(server, ticket, 6);
    EXPECT_EQ(server.Cloud(ticket, "getsatRedeemed")["data"], "0") << "a new server day starts the allowance again";
    EXPECT_TRUE(server.Cloud(ticket, "withdraw", {{"amount", 4}})["success"].get<bool>());
    EXPECT_EQ(server.Cloud(ticket, "withdraw", {{"amount", 2}})["data"],
              "Daily limit reached: you can withdraw 1 more sats today.");

    // The provider's own page confirms that the payments of 2 and 4 sats arrived and the refused
    // requests did not.
    httplib::Client client("127.0.0.1", server.port());
    auto wallet = client.Get("/zbd/wallet/lightning_lou");
    ASSERT_TRUE(wallet);
    EXPECT_NE(wallet->body.find("2 payments"), std::string::npos);
    const std::string player = PlayerOf(server, ticket);
    // A balance changed without a matching ledger entry would show as a difference here, after
    // payments, refusals and a change of day.
    for (const char* currency : {"PT", "SR"})
        EXPECT_EQ(server.services().store().LedgerSum(player, currency),
                  server.services().store().Balance(player, currency))
            << currency;
}

TEST(Withdraw, TwoConcurrentWithdrawalsPayOnce) {
    // The account will hold 3 sats and both presses ask for 3, so a balance check made apart from
    // the booking could let both through.
    SatoshiServer server(SmallCaps());
    const std::string ticket = server.Login("quick-presser");
    WinLevels(server, ticket, 3);
    ASSERT_TRUE(server.Link(ticket, "satoshi_sam")["success"].get<bool>());
    // Sized before the threads start: each thread writes through a reference to its own element,
    // and growing the vector would leave those references dangling.
    std::vector<json> replies(2);
    std::vector<std::thread> presses;
    for (auto& reply : replies)
        presses.emplace_back([&server, &ticket, &reply] { reply = server.Cloud(ticket, "withdraw", {{"amount", 3}}); });
    for (auto& press : presses) press.join();
    // Two unequal booleans mean exactly one press succeeded, whichever came first.
    EXPECT_NE(replies[0]["success"].get<bool>(), replies[1]["success"].get<bool>());
    EXPECT_EQ(server.Cloud(ticket, "getPoints")["data"], "0");
    // The balance alone would not show a double payment, so the wallet's count is checked too.
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_NE(client.Get("/zbd/wallet/satoshi_sam")->body.find("1 payments"), std::string::npos);
}

TEST(Withdraw, APaymentWithoutAnAnswerIsSettledOnceOnTheNextWithdrawal) {
    GameBackendRules rules = SmallCaps();
    // Meant for the second CloudFunctions below. SatoshiServer puts its own clock in place of this
    // one, but that starts at kStart as well, so both agree while the test does not advance time.
    rules.now = [] { return SatoshiServer::kStart; };
    SatoshiServer server(rules);
    const std::string ticket = server.Login("patient");
    WinLevels(server, ticket, 3);
    ASSERT_TRUE(server.Link(ticket, "satoshi_sam")["success"].get<bool>());
    const ZbdRegistration& zbd = server.services().registration();
    // The same service, but the provider does not answer this time.
    CloudFunctions unanswered(server.services().store(), rules, std::nullopt,
                              PaymentProviderClient({"http://127.0.0.1:1/zbd/", zbd.clientId, zbd.clientSecret,
                                                     zbd.apiKey, "http://127.0.0.1:1/rtdb/", zbd.rtdbSecret, ""}));
    const std::string player = PlayerOf(server, ticket);
    // Silence does not tell whether the payment went through, so the 2 sats stay booked out:
    // giving them back could let the player be paid twice.
    EXPECT_EQ(unanswered.Run(player, "withdraw", {{"amount", 2}}).value()["data"],
              "The payment is on its way; check your ZEBEDEE wallet in a while.");
    EXPECT_EQ(server.Cloud(ticket, "getPoints")["data"], "1") << "the sats stay booked for that payment";
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_NE(client.Get("/zbd/wallet/satoshi_sam")->body.find("0 payments"), std::string::npos);
    // This withdrawal also settles the pending one: payments of 2 and 1 make two in the wallet, 3
    // redeemed and nothing left pending.
    EXPECT_TRUE(server.Cloud(ticket, "withdraw", {{"amount", 1}})["success"].get<bool>());
    EXPECT_NE(client.Get("/zbd/wallet/satoshi_sam")->body.find("2 payments"), std::string::npos);
    EXPECT_TRUE(server.services().store().PendingPayouts(player).empty());
    EXPECT_EQ(server.Cloud(ticket, "getsatRedeemed")["data"], "3");
}

TEST(HasDayPassed, FollowsTheServersUtcDay) {
    // kStart is midnight UTC, so 86399 seconds later is still the same day and one more second is
    // the next.
    SatoshiServer server(SmallCaps());
    const std::string ticket = server.Login("clock-watcher");
    // The call records the day it answers for: the first in a day succeeds, a repeat does not.
    EXPECT_TRUE(server.Cloud(ticket, "hasDayPassed")["success"].get<bool>()) << "the first day of a player starts";
    EXPECT_EQ(server.Cloud(ticket, "hasDayPassed"),
              json({{"type", "hasDayPassed"}, {"success", false}, {"data", "The next day starts at 00:00 UTC."}}));
    server.AdvanceSeconds(86400 - 1);
    EXPECT_FALSE(server.Cloud(ticket, "hasDayPassed")["success"].get<bool>());
    server.AdvanceSeconds(1);
    EXPECT_TRUE(server.Cloud(ticket, "hasDayPassed")["success"].get<bool>());
}

TEST(LuckyWheel, SpinsAreLimitedPerDayAndOnlyDrawnMoneyPrizesPay) {
    GameBackendRules rules = SmallCaps();
    rules.dailyEarningCap = 1000;
    SatoshiServer server(rules);
    const std::string ticket = server.Login("spinner");
    std::vector<json> spins;
    for (int i = 0; i < 3; ++i) spins.push_back(server.Cloud(ticket, "spinWheel"));
    EXPECT_TRUE(spins[0]["success"].get<bool>());
    EXPECT_TRUE(spins[1]["success"].get<bool>());
    EXPECT_EQ(spins[2]["data"], "No free spins left today. Come back tomorrow!");
    EXPECT_FALSE(server.Cloud(ticket, "addPoint", {{"amount", 5}, {"spinId", "made-up"}})["success"].get<bool>());
    std::int64_t expected = 0;
    for (int i = 0; i < 2; ++i) {
        const json& spin = spins[static_cast<std::size_t>(i)];
        const std::int64_t amount = spin["amount"];
        // Kind and amount come from the server's answer, so the test holds for whichever pieces
        // were drawn.
        const bool money = spin["kind"] == "Money";
        // Claiming one more than was drawn fails but leaves the spin claimable, as the next claim
        // with the exact amount shows. That one pays for Money pieces alone, and a repeat fails in
        // either case.
        EXPECT_FALSE(server.Cloud(ticket, "addPoint", {{"amount", amount + 1}, {"spinId", spin["spinId"]}})["success"]
                         .get<bool>());
        EXPECT_EQ(
            server.Cloud(ticket, "addPoint", {{"amount", amount}, {"spinId", spin["spinId"]}})["success"].get<bool>(),
            money);
        EXPECT_FALSE(
            server.Cloud(ticket, "addPoint", {{"amount", amount}, {"spinId", spin["spinId"]}})["success"].get<bool>());
        if (money) expected += amount;
    }
    EXPECT_EQ(server.Cloud(ticket, "getPoints")["data"], std::to_string(expected));
    server.AdvanceDays(1);
    EXPECT_TRUE(server.Cloud(ticket, "spinWheel")["success"].get<bool>());
}

TEST(LuckyWheel, TheWeightedPickTakesTheFirstPieceReachingTheDraw) {
    // The first four pieces carry rising limits: 10, 30, 60 and 100. A draw of 10 still belongs to
    // piece 0, 11 passes it and stops at piece 1, and 31 goes on to piece 2. The other four pieces
    // are not reached by these draws.
    std::vector<WheelPiece> pieces(8, WheelPiece{"Gold", 1, 5});
    for (int i = 0; i < 4; ++i)
        pieces[static_cast<std::size_t>(i)].chance = std::vector<int>{10, 30, 60, 100}[static_cast<std::size_t>(i)];
    const WheelTable weighted = WheelTable::FromPieces(pieces, true);
    const struct {
        int r;
        int piece;
    } cases[] = {{0, 0}, {10, 0}, {11, 1}, {30, 1}, {31, 2}, {99, 3}};
    for (const auto& c : cases) EXPECT_EQ(weighted.Pick(c.r), c.piece) << c.r;
    // With false the chances are ignored and the draw is the piece's index.
    const WheelTable uniform = WheelTable::FromPieces(pieces, false);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(uniform.Pick(r), r);
    std::string error;
    EXPECT_TRUE(WheelTable::Load(BW_CONTENT_DIR, error)) << error;
}

// A sound authorisation request, with one member changed per case.
struct AuthoriseCase {
    const char* what;
    // Empty for the sound case, which the loop reads as expecting 200 instead of 400.
    httplib::Params change;
};

TEST(PaymentProvider, AuthorisationPageRefusesUnsoundRequests) {
    SatoshiServer server;
    const auto pkce = SatoshiServer::MakePkce();
    // The base for the cases: unchanged it gets the page, so a refusal below is due to the one
    // member that differs.
    const httplib::Params sound = {{"client_id", "brindlewick-local"},
                                   {"redirect_uri", SatoshiServer::LoopbackRedirect()},
                                   {"scope", "user"},
                                   {"response_type", "code"},
                                   {"code_challenge", pkce.challenge},
                                   {"code_challenge_method", "S256"},
                                   {"state", "s"}};
    const AuthoriseCase cases[] = {
        {"sound", {}},
        {"unregistered redirect", {{"redirect_uri", "http://evil.example/zbd-callback"}}},
        {"other path on the loopback", {{"redirect_uri", "http://127.0.0.1:5555/elsewhere"}}},
        {"missing challenge", {{"code_challenge", ""}}},
        {"plain challenge", {{"code_challenge_method", "plain"}}},
        {"unknown client", {{"client_id", "someone-else"}}},
    };
    httplib::Client client("127.0.0.1", server.port());
    for (const auto& c : cases) {
        httplib::Params params = sound;
        // Params is a multimap: without the erase, the old value would stay beside the new one.
        for (const auto& [key, value] : c.change) params.erase(key), params.emplace(key, value);
        auto page = client.Get("/zbd/v0/oauth2/authorize", params, httplib::Headers{});
        ASSERT_TRUE(page) << c.what;
        EXPECT_EQ(page->status, c.change.empty() ? 200 : 400) << c.what;
    }
    EXPECT_EQ(server.services().registration().AllowsRedirect("brindlewick://zbd/callback"), true);
    // Denying is a valid answer, not a bad request: the browser is sent back to the redirect with
    // the reason and the caller's state. The client does not follow redirects by default, so
    // Location can be read here.
    httplib::Params denied = sound;
    denied.emplace("decision", "deny");
    auto back = client.Post("/zbd/v0/oauth2/authorize", denied);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_header_value("Location"), SatoshiServer::LoopbackRedirect() + "?error=access_denied&state=s");
}

TEST(PaymentProvider, TokenExchangeChecksVerifierCodeUseAndLifetime) {
    SatoshiServer server;
    const std::string ticket = server.Login("linker");
    const auto pkce = SatoshiServer::MakePkce();
    auto exchange = [&](const std::string& code, const std::string& verifier, const std::string& redirect) {
        return server.Cloud(ticket, "getUserData",
                            {{"client_id", "brindlewick-local"},
                             {"code_verifier", verifier},
                             {"grant_type", "authorization_code"},
                             {"redirect_uri", redirect},
                             {"code", code}});
    };
    // pkce is made from 'a', so a verifier of 43 'b' has the right length but does not hash to the
    // challenge.
    const std::string wrongVerifier = server.AuthoriseCode(pkce, "satoshi_sam");
    EXPECT_FALSE(
        exchange(wrongVerifier, std::string(43, 'b'), SatoshiServer::LoopbackRedirect())["success"].get<bool>());
    EXPECT_FALSE(exchange(wrongVerifier, pkce.verifier, SatoshiServer::LoopbackRedirect())["success"].get<bool>())
        << "a failed exchange spends the code";
    // A fresh code for the next case, because the failed exchange spent the one before. It was
    // given for port 5555, so the redirect with port 6666 does not match.
    const std::string wrongRedirect = server.AuthoriseCode(pkce, "satoshi_sam");
    EXPECT_FALSE(exchange(wrongRedirect, pkce.verifier, "http://127.0.0.1:6666/zbd-callback")["success"].get<bool>());
    const std::string expired = server.AuthoriseCode(pkce, "satoshi_sam");
    // 121 seconds outlive the code but not the login ticket, so the refusal is about the code.
    server.AdvanceSeconds(121);
    EXPECT_FALSE(exchange(expired, pkce.verifier, SatoshiServer::LoopbackRedirect())["success"].get<bool>());
    const std::string good = server.AuthoriseCode(pkce, "satoshi_sam");
    EXPECT_TRUE(exchange(good, pkce.verifier, SatoshiServer::LoopbackRedirect())["success"].get<bool>());
    // The same values succeeded a moment ago, so what fails now is the second use of the code.
    const json reused = exchange(good, pkce.verifier, SatoshiServer::LoopbackRedirect());
    EXPECT_FALSE(reused["success"].get<bool>());
    EXPECT_NE(reused["message"].get<std::string>().find("already used"), std::string::npos);
}

TEST(PaymentProvider, TheTokenCallNeedsTheClientSecretAndPaymentsTheKey) {
    SatoshiServer server;
    httplib::Client client("127.0.0.1", server.port());
    const auto pkce = SatoshiServer::MakePkce();
    // Apart from the secret the request is sound, with a fresh code and its own verifier, so the
    // 401 is down to the secret.
    const json token = {{"client_id", "brindlewick-local"},
                        {"client_secret", "guessed"},
                        {"code", server.AuthoriseCode(pkce, "satoshi_sam")},
                        {"code_verifier", pkce.verifier},
                        {"grant_type", "authorization_code"},
                        {"redirect_uri", SatoshiServer::LoopbackRedirect()}};
    EXPECT_EQ(client.Post("/zbd/v0/oauth2/token", token.dump(), "application/json")->status, 401);
    const json pay = {{"gamertag", "satoshi_sam"}, {"amount", "1000"}, {"internalId", "x"}};
    EXPECT_EQ(client.Post("/zbd/v0/gamertag/send-payment", pay.dump(), "application/json")->status, 401);
}

TEST(RealtimeDatabase, LinkWritesTheRecordAndOpenWritesAreRefused) {
    SatoshiServer server;
    const std::string ticket = server.Login("db");
    ASSERT_TRUE(server.Link(ticket, "brindle_tester")["success"].get<bool>());
    httplib::Client client("127.0.0.1", server.port());
    // A write without the auth parameter is refused; reading the record below shows it still holds
    // what Link wrote.
    EXPECT_EQ(client.Put("/rtdb/users/brindle_tester.json", R"({"GamerTag":"mallory"})", "application/json")->status,
              401);
    const std::string secret = server.services().registration().rtdbSecret;
    auto record = client.Get(("/rtdb/users/brindle_tester.json?auth=" + secret).c_str());
    ASSERT_TRUE(record);
    EXPECT_EQ(json::parse(record->body), json({{"Email", "brindle_tester@zbd.test"}, {"GamerTag", "brindle_tester"}}));
}

TEST(GameBackendWire, TheServicesAnswerOverHttpsWithTheDataFoldersCertificate) {
    SatoshiServer server;
    TempFolder data;
    // ServeTls takes a fixed port, unlike the plain server, which binds first and learns its port
    // afterwards, so a free one is looked up beforehand.
    const int port = ServerProcess::FreePort();
    ASSERT_TRUE(server.services().ServeTls(data.path(), "127.0.0.1", port));
    EXPECT_EQ(TempFolder::Mode(data / "tls/key.pem"), 0600u);
    httplib::SSLClient client("127.0.0.1", port);
    // The certificate is its own trust anchor: with verification on, the handshake passes because
    // the client is given this very file.
    client.set_ca_cert_path((data / "tls/cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    const json login = {{"TitleId", "B71CK"}, {"CustomId", "tls-player"}, {"CreateAccount", true}};
    auto reply =
        client.Post("/gamebackend/Client/LoginWithCustomID?sdk=JavaScriptSDK-2.187", login.dump(), "application/json");
    // ASSERT, since a failed handshake leaves no response to read below; the message names the
    // connection error.
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_TRUE(json::parse(reply->body)["data"]["NewlyCreated"].get<bool>());
}

} // namespace
