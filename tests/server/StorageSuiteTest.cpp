// The same storage suite on both engines: SQLite in a temporary file, and
// PostgreSQL in a throwaway cluster.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "ServerStore.h"
#include "platform/TempFolder.h"

namespace {

enum class Engine { Sqlite, Postgres };

// GoogleTest builds a new fixture for each test and engine, so a test starts with its own folder
// and database and may count on exact totals.
class StorageSuite : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Postgres) {
            cluster = std::make_unique<PostgresCluster>();
            // A fatal failure in SetUp keeps the test body from running, so the tests can use
            // store without checking it.
            ASSERT_TRUE(cluster->running()) << cluster->problem();
            store = ServerStore::Open(cluster->address(), folder.path());
        } else {
            store = ServerStore::Open("", folder.path());
        }
        ASSERT_NE(store, nullptr);
    }

    // -1 stands for a refused account, for example an address that is already registered.
    std::int64_t NewAccount(const std::string& email) {
        auto account = store->CreateAccount(email, "hash", "");
        return account ? account->id : -1;
    }

    // Without a report id or once key an entry is told apart by its signature alone, so tests that
    // credit several times give each entry its own.
    static LedgerEntry Entry(std::int64_t account, std::int64_t amount, std::string signature,
                             std::string reportId = {}, std::string onceKey = {}) {
        return LedgerEntry{account, amount, "LEVEL1", std::move(signature), std::move(reportId), 1, std::move(onceKey)};
    }

    // Runs SQL on the same database through a connection of the test's own.
    bool Sql(const std::string& sql) {
        if (GetParam() == Engine::Postgres) {
            PGconn* connection = PQconnectdb(cluster->address().c_str());
            PGresult* result = PQexec(connection, sql.c_str());
            // This status is for statements that return no rows; a SELECT would count as failed
            // here, so only commands such as CREATE and DROP fit.
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            // The message belongs to the connection and has to be read before PQfinish frees it.
            if (!ok) ADD_FAILURE() << PQerrorMessage(connection);
            PQclear(result);
            PQfinish(connection);
            return ok;
        }
        sqlite3* db = nullptr;
        sqlite3_open((folder.path() / "brindlewick-server.sqlite").c_str(), &db);
        // The store has the same file open, so a lock it holds is waited for up to 5 seconds
        // instead of failing the statement at once.
        sqlite3_busy_timeout(db, 5000);
        const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) ADD_FAILURE() << sqlite3_errmsg(db);
        sqlite3_close(db);
        return ok;
    }

    // Adds up the ledger lines one by one, as a second opinion on Total: tests compare the two to
    // see that the balance and its history agree.
    std::int64_t LedgerSum(std::int64_t account) {
        std::int64_t sum = 0;
        for (const LedgerLine& line : store->Lines(account)) sum += line.amount;
        return sum;
    }

    // The reward is fixed at 500 per registration, which is where the multiples of 500 in the
    // referral tests come from.
    RegisterOutcome Register(const std::string& email, const std::string& code) {
        return store->Register({email, "hash", code, 500, "REFERRAL", 1});
    }

    // Members are destroyed in reverse order: the store closes its database first, then the
    // cluster stops, and the folder goes last. Moving store up would take the database away from
    // under it.
    TempFolder folder;
    std::unique_ptr<PostgresCluster> cluster;
    std::unique_ptr<ServerStore> store;
};

TEST_P(StorageSuite, AccountsAreFoundByEitherCaseOfTheirAddressAndCanBeBlocked) {
    const auto id = NewAccount("Ann@Example.com");
    ASSERT_GT(id, 0);
    // Differs from the first address only in case, so uniqueness has to ignore case just as the
    // lookup does.
    EXPECT_FALSE(store->CreateAccount("ann@example.com", "other", "")) << "the same address twice";
    auto found = store->FindByEmail("ANN@example.com");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, id);
    // No code was passed in when the account was made, so the one found here was given out by the
    // store.
    EXPECT_TRUE(store->ReferralCodeExists(found->referralCode));
    EXPECT_FALSE(store->ReferralCodeExists("nope"));
    EXPECT_TRUE(store->SetBlocked("ann@example.com", true));
    EXPECT_TRUE(store->FindById(id)->blocked);
    EXPECT_FALSE(store->SetBlocked("nobody@example.com", true));
    EXPECT_FALSE(store->FindById(id + 1000));
}

TEST_P(StorageSuite, EachReportIsCreditedOnceToTheAccountThatFirstPostedIt) {
    const auto ann = NewAccount("ann@example.com");
    const auto bob = NewAccount("bob@example.com");
    struct Case {
        LedgerEntry entry;
        CreditResult expected;
        const char* what;
    };
    // The rows run in order on one store and build on each other. Ann's 500 from the first row
    // makes -600 too much in the sixth and lets -500 through in the seventh, leaving 0. The
    // signature is compared across accounts, while a report id counts only within its own: Bob is
    // refused with sigA but may use r1 again.
    const Case cases[] = {
        {Entry(ann, 500, "sigA", "r1"), CreditResult::Credited, "first report"},
        {Entry(ann, 500, "sigA2", "r1"), CreditResult::Repeat, "same report id, signed again"},
        {Entry(ann, 500, "sigA", "r9"), CreditResult::Repeat, "same signature, same account"},
        {Entry(bob, 500, "sigA", "r1"), CreditResult::SignatureTaken, "another account's signature"},
        {Entry(bob, 300, "sigB", "r1"), CreditResult::Credited, "report ids are per account"},
        {Entry(ann, -600, "sigSpend", "r2"), CreditResult::Overdrawn, "more than the balance"},
        {Entry(ann, -500, "sigSpend2", "r3"), CreditResult::Credited, "the whole balance"},
        {Entry(ann, 10, "sigDay1", "r4", "DAILY_REWARD:20261225"), CreditResult::Credited, "a day's reward"},
        {Entry(ann, 10, "sigDay2", "r5", "DAILY_REWARD:20261225"), CreditResult::OnceUsed, "the same day again"},
        {Entry(ann, 10, "sigDay3", "r6", "DAILY_REWARD:20261226"), CreditResult::Credited, "the next day"},
    };
    for (const Case& c : cases) EXPECT_EQ(store->Credit(c.entry), c.expected) << c.what;
    // Ann: 500 - 500 + 10 + 10 = 20. The repeats, the overdrawn spend and the second claim for one
    // day added nothing.
    EXPECT_EQ(store->Total(ann), 20);
    EXPECT_EQ(store->Total(bob), 300);
}

TEST_P(StorageSuite, TotalsAreSixtyFourBitSums) {
    const auto ann = NewAccount("ann@example.com");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(store->Credit(Entry(ann, 2147483647, "big" + std::to_string(i))), CreditResult::Credited);
    // Three times the largest 32-bit value is 6442450941, which a 32-bit sum could not hold. The
    // LL makes the expected value 64-bit too.
    EXPECT_EQ(store->Total(ann), 3LL * 2147483647);
}

TEST_P(StorageSuite, ConcurrentCopiesOfOneReportAndOneSpendChangeTheBalanceOnce) {
    const auto ann = NewAccount("ann@example.com");
    ASSERT_EQ(store->Credit(Entry(ann, 100, "seed")), CreditResult::Credited);
    std::atomic<int> credited{0};
    std::vector<std::thread> threads;
    // The eight odd threads share one signature and report id, so only one of them can be
    // credited. The eight even ones differ in both, so nothing but the balance check can stop a
    // second spend.
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            // Half post the same win, half try to spend 80 under different ids.
            auto entry = i % 2 ? Entry(ann, 50, "win", "w1")
                               : Entry(ann, -80, "spend" + std::to_string(i), "s" + std::to_string(i));
            if (store->Credit(entry) == CreditResult::Credited) ++credited;
        });
    for (auto& thread : threads) thread.join();
    // One win (+50) and exactly one spend: a second -80 would go below zero.
    EXPECT_EQ(credited.load(), 2);
    // 100 + 50 - 80 = 70 in whichever order the threads arrive: the first spend fits even before
    // the win, and a second would leave -10 after it.
    EXPECT_EQ(store->Total(ann), 70);
}

// The request names no amount, since a withdrawal takes the whole balance. The 50000 is the least
// balance it accepts: a later test has 49999 refused and 50000 taken.
WithdrawalAsk Ask(std::int64_t account, std::string key) {
    return WithdrawalAsk{account, std::move(key), "ann@exchange.com", "BTC", "COINBASE", 64000, 50000, 1};
}

TEST_P(StorageSuite, WithdrawalsTakeTheWholeBalanceOnceHoweverManyArriveAtOnce) {
    const auto ann = NewAccount("ann@example.com");
    ASSERT_EQ(store->Credit(Entry(ann, 70000, "seed")), CreditResult::Credited);
    std::atomic<int> recorded{0}, belowMinimum{0};
    std::vector<std::thread> threads;
    // Six threads share one request key and six bring their own. The first to arrive finds 70000
    // and empties the account, and the rest must find either their own request already recorded or
    // too little left.
    for (int i = 0; i < 12; ++i)
        threads.emplace_back([&, i] {
            // Half press twice with one request, half make requests of their own.
            const auto outcome = store->Withdraw(Ask(ann, i % 2 ? "same-request" : "request" + std::to_string(i)));
            if (outcome.result == WithdrawResult::Recorded) ++recorded;
            if (outcome.result == WithdrawResult::BelowMinimum) ++belowMinimum;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(recorded.load(), 1);
    // If the shared request wins, its five copies are repeats and the six others fall below the
    // minimum. If one of the others wins, the remaining eleven do. The bound holds both ways.
    EXPECT_GE(belowMinimum.load(), 5);
    EXPECT_EQ(store->Total(ann), 0);
    const auto payouts = store->Payouts(ann);
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0].coins, 70000);
    EXPECT_EQ(payouts[0].status, "pending");
    // Which key won differs from run to run, so it is read from the payout. Asking again with it
    // must return the recorded payout even though the balance is now 0, so a known key has to be
    // recognised before the minimum is checked.
    const auto again = store->Withdraw(Ask(ann, payouts[0].requestKey));
    EXPECT_EQ(again.result, WithdrawResult::Repeat);
    EXPECT_EQ(again.payout.id, payouts[0].id);
    // Bob has no coins at all, yet the answer is about the key: keys are unique across accounts,
    // and that is checked ahead of the balance.
    EXPECT_EQ(store->Withdraw(Ask(NewAccount("bob@example.com"), payouts[0].requestKey)).result,
              WithdrawResult::KeyTaken);
}

TEST_P(StorageSuite, AFailedPayoutIsCreditedBackOnceAndASettledOneStaysSettled) {
    const auto ann = NewAccount("ann@example.com");
    // One coin short of the 50000 in Ask. The single coin credited further down reaches it
    // exactly, which shows that the minimum itself is enough.
    ASSERT_EQ(store->Credit(Entry(ann, 49999, "seed")), CreditResult::Credited);
    EXPECT_EQ(store->Withdraw(Ask(ann, "short")).result, WithdrawResult::BelowMinimum);
    ASSERT_EQ(store->Credit(Entry(ann, 1, "one more")), CreditResult::Credited);
    const auto first = store->Withdraw(Ask(ann, "first"));
    ASSERT_EQ(first.result, WithdrawResult::Recorded);
    EXPECT_TRUE(store->SetExchangeId(first.payout.id, "EX-1"));
    EXPECT_FALSE(store->SetExchangeId(first.payout.id, "EX-2")) << "an exchange id is written once";
    EXPECT_FALSE(store->SettlePayout(first.payout.id, "lost")) << "only completed or failed";
    std::vector<std::thread> threads;
    // Six threads report the same failure at once. Their results are ignored because the balance
    // tells whether more than one refund was made: two would give 100000.
    for (int i = 0; i < 6; ++i) threads.emplace_back([&] { store->SettlePayout(first.payout.id, "failed"); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(store->Total(ann), 50000) << "credited back once";
    EXPECT_FALSE(store->SettlePayout(first.payout.id, "completed")) << "a failed payout stays failed";
    EXPECT_TRUE(store->PendingPayouts().empty());
    // The refunded coins can be withdrawn again, under a new key because the first one stays with
    // the failed payout.
    const auto second = store->Withdraw(Ask(ann, "second"));
    ASSERT_EQ(second.result, WithdrawResult::Recorded);
    EXPECT_TRUE(store->SettlePayout(second.payout.id, "completed"));
    EXPECT_FALSE(store->SettlePayout(second.payout.id, "failed")) << "no refund after a completed payout";
    EXPECT_EQ(store->Total(ann), 0);
    std::int64_t sum = 0;
    for (const LedgerLine& line : store->Lines(ann)) sum += line.amount;
    EXPECT_EQ(sum, 0);
    // The lines are +49999, +1, -50000, +50000 and -50000, which add up to 0. The withdrawal
    // refused as too small left no line.
    EXPECT_EQ(store->Lines(ann).size(), 5u) << "two credits, two debits and one refund";
}

TEST_P(StorageSuite, AGrantKeepsItsReasonAndNeverTakesTheBalanceBelowZero) {
    const auto ann = NewAccount("ann@example.com");
    EXPECT_EQ(store->Grant(ann, 500, "sorry for the outage"), CreditResult::Credited);
    EXPECT_EQ(store->Grant(ann, -600, "correction"), CreditResult::Overdrawn);
    EXPECT_EQ(store->Grant(ann, -100, "correction"), CreditResult::Credited);
    const auto lines = store->Lines(ann);
    // The refused -600 leaves no line, so only the two accepted grants are listed, oldest first.
    // Their sum, 500 - 100, is the 400 checked below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, "SUPPORT_GRANT");
    EXPECT_EQ(lines[0].note, "sorry for the outage");
    EXPECT_EQ(store->Total(ann), 400);
}

// The referral queries: who registered with a code, and the reward lines with the invitee each was for.
TEST_P(StorageSuite, ReferralRewardsNameTheirInviteesNewestFirstAPageAtATime) {
    auto ann = store->CreateAccount("ann@example.com", "hash", "");
    ASSERT_TRUE(ann);
    EXPECT_EQ(store->FindByReferralCode(ann->referralCode)->id, ann->id);
    EXPECT_FALSE(store->FindByReferralCode("nope"));
    std::vector<std::int64_t> invitees;
    for (const char* email : {"bob@example.com", "cy@example.com", "di@example.com"}) {
        auto invitee = store->CreateAccount(email, "hash", ann->referralCode);
        ASSERT_TRUE(invitee);
        invitees.push_back(invitee->id);
        // The invitee's id appears only in the signature, as "referral:" and the id. That is what
        // ties a reward line to the address that ReferralRewards reports, so the format has to
        // match what the store looks for.
        EXPECT_EQ(store->Credit({ann->id, 500, "REFERRAL", "referral:" + std::to_string(invitee->id), {}, 1, {}}),
                  CreditResult::Credited);
    }
    // A level line of the same account is no referral reward.
    store->Credit(Entry(ann->id, 70, "level-line"));
    ASSERT_EQ(store->ReferredBy(ann->referralCode).size(), 3u);
    // The invitees come oldest first here, while the rewards below come newest first.
    EXPECT_EQ(store->ReferredBy(ann->referralCode)[0].email, "bob@example.com");
    const auto first = store->ReferralRewards(ann->id, 0, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].inviteeEmail, "di@example.com");
    EXPECT_EQ(first[0].amount, 500);
    // The arguments are how many to skip and how many to return. The first page of two held di and
    // cy, so skipping two leaves bob alone, and the level line is not counted as a third reward.
    const auto second = store->ReferralRewards(ann->id, 2, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].inviteeEmail, "bob@example.com");
    EXPECT_EQ(*store->Total(ann->id), 3 * 500 + 70);
}

// A statement of the registration made to fail, as a stop of the process
// part way would: the account and the friend's reward go in together or not
// at all, and once the fault is gone the same registration pays.
TEST_P(StorageSuite, ARegistrationStoppedPartWayLeavesNeitherTheAccountNorTheReward) {
    struct Fault {
        const char* what;
        const char* table;
        const char* when;
    };
    // One fault hits the reward line and the other the account row. Whichever of the two the store
    // writes second, the first has by then gone in and must be undone, so the pair covers both
    // orders.
    const Fault faults[] = {
        {"the friend's reward line", "ledger", "NEW.type = 'REFERRAL'"},
        {"the new account's row", "accounts", "NEW.email = 'bob@example.com'"},
    };
    auto ann = store->CreateAccount("ann@example.com", "hash", "");
    ASSERT_TRUE(ann);
    const bool postgres = GetParam() == Engine::Postgres;
    // PostgreSQL triggers call a function, which is created once for both faults. SQLite keeps the
    // action inside the trigger itself.
    if (postgres) {
        ASSERT_TRUE(
            Sql("CREATE FUNCTION injected_fault() RETURNS trigger AS $$ "
                "BEGIN RAISE EXCEPTION 'injected fault'; END $$ LANGUAGE plpgsql"));
    }
    for (const Fault& fault : faults) {
        const std::string table = fault.table, when = fault.when;
        // The condition limits the trigger to the one row the registration would insert. It fires
        // before the insert and raises an error, so that statement fails as the store runs it.
        ASSERT_TRUE(Sql(postgres ? "CREATE TRIGGER injected BEFORE INSERT ON " + table + " FOR EACH ROW WHEN (" + when +
                                       ") EXECUTE FUNCTION injected_fault()"
                                 : "CREATE TRIGGER injected BEFORE INSERT ON " + table + " WHEN " + when +
                                       " BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
        const RegisterOutcome stopped = Register("bob@example.com", ann->referralCode);
        EXPECT_EQ(stopped.result, RegisterResult::Failed) << fault.what << ": a failure, not a taken address";
        EXPECT_FALSE(store->FindByEmail("bob@example.com")) << fault.what;
        EXPECT_TRUE(store->ReferredBy(ann->referralCode).empty()) << fault.what;
        EXPECT_EQ(store->Total(ann->id), 0) << fault.what;
        // The trigger has to go before the next round, which creates another under the same name,
        // and before the final registration, which must succeed.
        ASSERT_TRUE(Sql(postgres ? "DROP TRIGGER injected ON " + table : std::string("DROP TRIGGER injected")));
    }
    // The same address and code as in the failed rounds: had either left a row behind, this would
    // be refused as taken or the total below would be off.
    const RegisterOutcome registered = Register("bob@example.com", ann->referralCode);
    ASSERT_EQ(registered.result, RegisterResult::Created);
    EXPECT_EQ(registered.referral, ReferralOutcome::Paid);
    EXPECT_EQ(store->Total(ann->id), 500);
    EXPECT_EQ(LedgerSum(ann->id), 500);
    ASSERT_EQ(store->ReferralRewards(ann->id, 0, 10).size(), 1u);
    EXPECT_EQ(store->ReferralRewards(ann->id, 0, 10)[0].inviteeEmail, "bob@example.com");
}

TEST_P(StorageSuite, OneAddressRegisteredManyTimesAtOncePaysTheFriendOnce) {
    auto ann = store->CreateAccount("ann@example.com", "hash", "");
    ASSERT_TRUE(ann);
    std::atomic<int> created{0}, taken{0}, paid{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            // Half register one address, half an address each.
            const auto outcome =
                Register(i % 2 ? "bob@example.com" : "cy" + std::to_string(i) + "@example.com", ann->referralCode);
            if (outcome.result == RegisterResult::Created) ++created;
            if (outcome.result == RegisterResult::EmailTaken) ++taken;
            if (outcome.result == RegisterResult::Created && outcome.referral == ReferralOutcome::Paid) ++paid;
        });
    for (auto& thread : threads) thread.join();
    // The eight odd threads want one address, so one is created and seven are refused. The eight
    // even ones each get their own: 1 + 8 = 9 accounts, each paid, for 4500 in total.
    EXPECT_EQ(created.load(), 9);
    EXPECT_EQ(taken.load(), 7);
    EXPECT_EQ(paid.load(), 9);
    EXPECT_EQ(store->ReferredBy(ann->referralCode).size(), 9u);
    EXPECT_EQ(store->Total(ann->id), 9 * 500);
    EXPECT_EQ(LedgerSum(ann->id), 9 * 500);
    EXPECT_EQ(store->ReferralRewards(ann->id, 0, 100).size(), 9u);
}

// The friend blocked while friends of theirs register: each registration is
// told what it did, and the ledger says the same, invitee by invitee.
TEST_P(StorageSuite, AFriendBlockedMeanwhileEarnsForExactlyTheRegistrationsToldPaid) {
    auto ann = store->CreateAccount("ann@example.com", "hash", "");
    ASSERT_TRUE(ann);
    constexpr int kInvitees = 12;
    // Sized before the threads start, so each writes an element of its own and the vector never
    // moves; no lock is needed.
    std::vector<RegisterOutcome> outcomes(kInvitees);
    std::vector<std::thread> threads;
    for (int i = 0; i < kInvitees; ++i)
        threads.emplace_back(
            [&, i] { outcomes[i] = Register("cy" + std::to_string(i) + "@example.com", ann->referralCode); });
    // Blocking races with the registrations, so anything from none to all twelve may be paid. The
    // checks below therefore compare the outcomes with the ledger and expect no fixed split.
    threads.emplace_back([&] { store->SetBlocked("ann@example.com", true); });
    for (auto& thread : threads) thread.join();
    std::set<std::string> paidFor, refused;
    for (const RegisterOutcome& outcome : outcomes) {
        ASSERT_EQ(outcome.result, RegisterResult::Created);
        if (outcome.referral == ReferralOutcome::Paid) paidFor.insert(outcome.account->email);
        if (outcome.referral == ReferralOutcome::ReferrerBlocked) refused.insert(outcome.account->email);
    }
    // The addresses are distinct, so the sets merge nothing: a sum of 12 means that each
    // registration was told either paid or blocked, and nothing else.
    EXPECT_EQ(paidFor.size() + refused.size(), std::size_t{kInvitees});
    std::set<std::string> inLedger;
    for (const ReferralReward& reward : store->ReferralRewards(ann->id, 0, 100)) inLedger.insert(reward.inviteeEmail);
    // Compares names, not just counts, so a reward paid for one invitee but reported for another
    // would show.
    EXPECT_EQ(inLedger, paidFor);
    EXPECT_EQ(store->Total(ann->id), static_cast<std::int64_t>(paidFor.size()) * 500);
    EXPECT_EQ(LedgerSum(ann->id), store->Total(ann->id));
    // The blocking thread has been joined by now, so this registration is certain to meet a
    // blocked friend, even if all twelve before it were paid.
    EXPECT_EQ(Register("late@example.com", ann->referralCode).referral, ReferralOutcome::ReferrerBlocked);
}

// Runs each test once per engine. The lambda puts the engine's name at the end of the test name
// where GoogleTest would otherwise put an index, so a failure says which database it came from.
INSTANTIATE_TEST_SUITE_P(Engines, StorageSuite, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& engine) { return engine.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });

} // namespace
