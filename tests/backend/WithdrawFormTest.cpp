// The withdraw screen on the map with a scripted backend: the currency list
// and the coins' worth, the form's rules in order, the signed withdrawal that
// cashes out every coin, the exchange toggles, the lists, the threshold
// displays, and the mends: the form checks the field it sends, nothing goes
// out before a currency is chosen, a rate of 0 shows a dash, a second press
// while the request is out sends nothing, the amount refresh stops when the
// panel hides, a reloaded list shows each transaction once, and a shown
// pending payout is loaded again by itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "backend/CoinValue.h"
#include "backend/FormMarks.h"
#include "backend/PayoutWatch.h"
#include "backend/RestAPI.h"
#include "backend/SatoshiCounter.h"
#include "backend/ScoreSigner.h"
#include "backend/withdrawCurrencyScript.h"
#include "engine/Button.h"
#include "engine/Harness.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeProtectedStorage.h"

namespace {

using platform::HttpMethod;
constexpr const char* kBase = "http://backend.test/";
constexpr const char* kKey = "TestSigningKey0123456789abcdef";
// An absolute path to the cash-out window, ending in a slash so that a child's name can be
// appended. Looking it up through the world finds active objects, so nothing below it is found
// while the panel is hidden.
constexpr const char* kWindow = "/Accounts/CashOutPanel/Window/";

// The path is given without a leading slash, as the base already ends in one. Queries are part of
// the path, since scripted replies and counts go by the whole URL.
std::string Url(const std::string& path) { return std::string(kBase) + path; }

// The order matters: the first entry becomes the choice when none is stored, and the picker's rows
// follow the list. The last entry has a rate of 0 to reach the case where no worth can be worked
// out.
const char* kCurrencies =
    R"({"code":200,"currencies":[{"_id":"b","name":"Bitcoin","symbol":"BTC","denominator":1e8,"rate":64000},)"
    R"({"_id":"s","name":"Solana","symbol":"SOL","denominator":1e9,"rate":145},)"
    R"({"_id":"z","name":"Zero","symbol":"ZRO","denominator":1,"rate":0}]})";

// Loads the real map scene over fake storage and network, so the tests press the same buttons and
// read the same labels as a player would.
class WithdrawFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("BRINDLEWICK_BACKEND_URL", kBase, 1);
        ::setenv("BRINDLEWICK_SIGNING_KEY", kKey, 1);
        // The addresses, the key and the services are set before the scene is loaded, because the
        // scene brings its own RestAPI, which starts up during the load and the first frames.
        harness.world().ProvideService<platform::Preferences>(prefs);
        harness.world().ProvideService<platform::ProtectedStorage>(secrets);
        harness.world().ProvideService<platform::HttpClient>(http);
        secrets->Set("idtoken", "tok-ann");
        harness.beforeFrame = [this] { http->Poll(); };
        auto loaded = harness.LoadScene("map");
        ASSERT_TRUE(loaded) << loaded.error();
        harness.Frames(2);
        // The component belongs to the loaded scene, so this pointer has to be fetched again after
        // another LoadScene.
        api = RestAPI::Instance();
        ASSERT_NE(api, nullptr);
    }
    void TearDown() override {
        ::unsetenv("BRINDLEWICK_BACKEND_URL");
        ::unsetenv("BRINDLEWICK_SIGNING_KEY");
    }

    void SetCoins(int coins) { prefs->SetInt("coins", coins); }
    // Shows the cash-out panel; the currency list is asked for and, when scripted, answered.
    void Open(const char* currencies = kCurrencies) {
        // The reply is queued before the panel is shown, as showing it sends the request. Passing
        // nullptr leaves the request open, which is how a test gets a form with no currency
        // chosen.
        if (currencies) http->Reply(HttpMethod::Get, Url("currencies/list?gameId=5"), 200, currencies);
        Panel("CashOutPanel").SetActive(true);
        harness.Frames(3);
    }
    // Goes through the parent's transform, which also finds hidden children; a lookup through the
    // world would return null for a panel that still has to be shown. The result is not checked,
    // so the name must exist.
    engine::GameObject& Panel(const char* name) {
        return harness.world().Find("Accounts")->transform().Find(name)->gameObject();
    }
    // Returns null when the object is hidden or absent, and also when it lacks the component.
    // Callers that dereference the result directly depend on the panel being open.
    template <class T>
    T* At(const std::string& path) {
        auto* object = harness.world().Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Keeps a hidden label apart from an empty one, so a check for "" proves that the label is
    // shown and has no text.
    std::string Label(const std::string& path) {
        auto* text = At<engine::Text>(path);
        return text ? text->text : "<hidden or missing>";
    }
    void Fill(const char* field, const std::string& text) {
        At<engine::InputField>(kWindow + std::string(field))->SetText(text);
    }
    // Each comparison adds 0 or 1 to the count. Requests are counted when sent, answered or not,
    // which lets the tests spot a second request while the first is still open.
    std::size_t Sent(HttpMethod method, const std::string& url) const {
        std::size_t count = 0;
        for (const auto& request : http->Requests()) count += request.method == method && request.url == url;
        return count;
    }
    // The last match wins, and null means that none was sent. The pointer leads into the fake's
    // own list, so read from it at once and do not keep it over frames that may send more.
    const platform::HttpRequest* Last(const std::string& url) const {
        const platform::HttpRequest* last = nullptr;
        for (const auto& request : http->Requests())
            if (request.url == url) last = &request;
        return last;
    }

    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeProtectedStorage> secrets = std::make_shared<platform::FakeProtectedStorage>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    RestAPI* api = nullptr;
};

// 50000 coins are worth 0.01 dollars, so 123456 coins make 0.0246912, shown with six decimals as
// 0.024691. Divided by a rate of 64000 that is 0.0000003858, shown with eleven decimals. Rounding
// 999.5 to no decimals gives 1000, which then needs a group separator.
TEST(CoinValueTest, FormsTheWorthWithGroupsAndFixedDecimals) {
    EXPECT_EQ(CoinValue::Grouped(CoinValue::Dollars(123456), 6), "0.024691");
    EXPECT_EQ(CoinValue::Grouped(1234567.891, 2), "1,234,567.89");
    EXPECT_EQ(CoinValue::Grouped(999.5, 0), "1,000");
    EXPECT_EQ(CoinValue::InCurrency(123456, 64000), "0.00000038580");
    EXPECT_EQ(CoinValue::InCurrency(123456, 0), CoinValue::kNoRate);
    EXPECT_EQ(SatoshiCounter::Thousands(999), "999");
    EXPECT_EQ(SatoshiCounter::Thousands(1500), "1.5K");
    EXPECT_EQ(SatoshiCounter::Thousands(50000), "50K");
}

TEST_F(WithdrawFormTest, TheCurrencyListChoosesTheFirstAndTheWorthFollowsTheChoice) {
    SetCoins(123456);
    Open();
    auto* currencies = withdrawCurrencyScript::Instance();
    ASSERT_NE(currencies, nullptr);
    // Nothing was stored under "symbol" after the scene's start, so the first currency in the list
    // is taken.
    EXPECT_EQ(prefs->GetString("symbol", ""), "BTC");
    EXPECT_EQ(Label(std::string(kWindow) + "DollarText"), "0.024691");
    EXPECT_EQ(Label(std::string(kWindow) + "CurrencyValue"), "0.00000038580");
    EXPECT_NE(harness.world().Find(std::string(kWindow) + "Symbols/BTC/Highlight"), nullptr);
    // The picker's rows: one per currency; a row's button chooses it.
    Panel("CurrencyPicker").SetActive(true);
    currencies->checkforClone();
    currencies->checkforClone(); // a second opening adds no second set
    harness.Frames(1);
    // Found through the transform rather than the world, then filtered by the clone's name,
    // because the parent may hold other children besides the rows made from the list.
    auto* rows = harness.world().Find("Accounts")->transform().Find("CurrencyPicker/Window/Rows");
    std::vector<engine::GameObject*> made;
    for (auto* row : rows->children())
        if (row->gameObject().name == withdrawCurrencyScript::kRowName) made.push_back(&row->gameObject());
    ASSERT_EQ(made.size(), 3u);
    // The rows follow the list's order, so index 1 is Solana and index 2, used below, is the
    // currency with the rate of 0.
    made[1]->transform().Find("CurrencyName")->gameObject().GetComponent<engine::Button>()->Click();
    EXPECT_EQ(prefs->GetString("symbol", ""), "SOL");
    EXPECT_EQ(harness.world().Find("/Accounts/CurrencyPicker"), nullptr) << "choosing closes the picker";
    // Choosing closed the picker, so it is opened again for the next click. BTC's highlight is
    // expected to be gone, as the choice moved to SOL.
    Panel("CurrencyPicker").SetActive(true);
    EXPECT_EQ(harness.world().Find(std::string(kWindow) + "Symbols/BTC/Highlight"), nullptr);
    // A currency without a rate shows the dash, never a division by zero.
    made[2]->transform().Find("CurrencyName")->gameObject().GetComponent<engine::Button>()->Click();
    EXPECT_EQ(Label(std::string(kWindow) + "CurrencyValue"), CoinValue::kNoRate);
    // MaxValue puts the worth of the coins into the amount field, and has to cope with the same
    // rate of 0 as the label does.
    api->MaxValue();
    EXPECT_EQ(At<engine::InputField>(std::string(kWindow) + "Amount")->text, CoinValue::kNoRate);
}

TEST_F(WithdrawFormTest, TheFormsRulesApplyInOrderAndNothingGoesOutBeforeACurrencyIsChosen) {
    // One filled-in form and the two messages expected from it. listed says whether the currency
    // list is answered, and what names the case in a failure.
    struct Case {
        const char* what;
        int coins;
        const char* address;
        const char* amount;
        bool listed;
        const char* addressMessage;
        const char* amountMessage;
    };
    // Each row breaks a single rule and meets the others, so the message shown points to that
    // rule. The limit is 0.01 dollars, which is 50000 coins; 49999 is therefore refused, whatever
    // amount was typed.
    const Case cases[] = {
        {"an address without .com", 60000, "ann@exchange.org", "1", true, "*Email Required", ""},
        {"no address", 60000, "", "1", true, "*Email Required", ""},
        {"no amount", 60000, "ann@exchange.com", "", true, "", "*required"},
        {"one coin short", 49999, "ann@exchange.com", "1", true, "", "Minimum 0.01 USD required to withdraw."},
        {"no currency yet", 60000, "ann@exchange.com", "1", false, "", "*Choose a currency"},
    };
    for (const Case& c : cases) {
        // Each case on a fresh start of the map, where "symbol" is deleted.
        ASSERT_TRUE(harness.LoadScene("map"));
        harness.Frames(2);
        // The reload replaced the scene's RestAPI, and the pointer from SetUp would lead to the
        // old one.
        api = RestAPI::Instance();
        SetCoins(c.coins);
        Open(c.listed ? kCurrencies : nullptr);
        Fill("Address", c.address);
        Fill("Amount", c.amount);
        api->onWithdrawButtonClicked();
        harness.Frames(2);
        EXPECT_EQ(Label(std::string(kWindow) + "AddressMessage"), c.addressMessage) << c.what;
        EXPECT_EQ(Label(std::string(kWindow) + "AmountMessage"), c.amountMessage) << c.what;
        EXPECT_EQ(Sent(HttpMethod::Post, Url("user/withdraw")), 0u) << c.what;
        // The messages clear themselves after three seconds; the extra tenth keeps the check clear
        // of the exact moment.
        harness.RunFor(3.1f);
        EXPECT_EQ(Label(std::string(kWindow) + "AddressMessage"), "") << c.what << ": cleared after 3 s";
        EXPECT_EQ(Label(std::string(kWindow) + "AmountMessage"), "") << c.what << ": cleared after 3 s";
    }
}

TEST_F(WithdrawFormTest, TheFormChecksTheAddressItSends) {
    SetCoins(60000);
    Open();
    // The field that is sent is empty; a valid address elsewhere must not let it through.
    api->addressInputField = At<engine::InputField>(std::string(kWindow) + "Amount")->ref<engine::InputField>();
    // The Address field stays empty, while the field that addressInputField now points to holds a
    // text that would pass as an address. A check that read this one would let the empty address
    // out.
    Fill("Amount", "ann@exchange.com");
    api->onWithdrawButtonClicked();
    EXPECT_EQ(Label(std::string(kWindow) + "AddressMessage"), "*Email Required");
    EXPECT_EQ(Sent(HttpMethod::Post, Url("user/withdraw")), 0u);
}

TEST_F(WithdrawFormTest, AWithdrawalIsSignedOncePerPressAndCashesOutEveryCoin) {
    SetCoins(60000);
    Open();
    Fill("Address", "ann@exchange.com");
    Fill("Amount", "0.0000001");
    // No reply is scripted yet and no frame runs between the two presses, so the first request is
    // certainly still open at the second press.
    api->onWithdrawButtonClicked();
    api->onWithdrawButtonClicked(); // pressed twice before the reply
    EXPECT_EQ(Sent(HttpMethod::Post, Url("user/withdraw")), 1u);
    EXPECT_FALSE(At<engine::Button>(std::string(kWindow) + "Withdraw")->interactable);
    // Parsing makes a copy of the body, so it stays usable after later requests are added to the
    // fake's list.
    const auto body = nlohmann::json::parse(Last(Url("user/withdraw"))->body);
    // The expected text is built with the timestamp from the request itself, since the test cannot
    // know the moment of signing. The 60000 is the whole balance: the 0.0000001 typed into the
    // form does not decide what is withdrawn. COINBASE is the exchange chosen at the start.
    const std::string text =
        RestAPI::WithdrawalText("ann@exchange.com", 60000, "BTC", "COINBASE", body["timestamp"].get<std::int64_t>());
    EXPECT_EQ(body["message"], text);
    EXPECT_EQ(body["amountInQEV"], 60000);
    EXPECT_EQ(body["signature"], ScoreSigner::getHMACBase64Text(kKey, text));
    // The header is looked up by name, so this check does not depend on the order in which headers
    // are added.
    std::string jwt;
    for (const auto& header : Last(Url("user/withdraw"))->headers)
        if (header.name == "jwt") jwt = header.value;
    EXPECT_EQ(jwt, "tok-ann");
    // Answers the request that has been waiting since the first press. Only with this reply does
    // the button work again and the balance drop.
    http->Reply(HttpMethod::Post, Url("user/withdraw"), 200, R"({"message":"withdrawal recorded"})");
    harness.Frames(3);
    EXPECT_TRUE(At<engine::Button>(std::string(kWindow) + "Withdraw")->interactable);
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(prefs->GetInt("coins", -1), 0) << "0 until the backend's total is read back";
    EXPECT_NE(harness.world().Find(std::string(kWindow) + "WithdrawSuccess"), nullptr);
    // The withdrawal is reported as a score of 0, "withdraw_cash".
    ASSERT_NE(Last(Url("user/scores")), nullptr);
    // The signed withdrawal and this report are separate posts to separate addresses. The amount
    // is 0 here because the coins have already been taken by the withdrawal.
    const auto report = nlohmann::json::parse(Last(Url("user/scores"))->body);
    EXPECT_EQ(report["type"], "withdraw_cash");
    EXPECT_EQ(report["score"], 0);
    EXPECT_EQ(Sent(HttpMethod::Get, Url("user/transactions")), 1u);
    // The success notice stays for a few seconds and must be hidden again by 5.1 s.
    harness.RunFor(5.1f);
    EXPECT_EQ(harness.world().Find(std::string(kWindow) + "WithdrawSuccess"), nullptr);
}

TEST_F(WithdrawFormTest, ARefusedWithdrawalKeepsTheFormAndSaysWhy) {
    SetCoins(60000);
    Open();
    Fill("Address", "ann@exchange.com");
    Fill("Amount", "1");
    http->Reply(HttpMethod::Post, Url("user/withdraw"), 400,
                R"({"code":400,"message":"Minimum 0.01 USD required to withdraw.","reason":"content"})");
    api->onWithdrawButtonClicked();
    harness.Frames(3);
    // A refusal must cost nothing: the coins and the typed address are kept, the backend's own
    // message appears beside the amount, and the button can be pressed again.
    EXPECT_EQ(prefs->GetInt("coins", -1), 60000);
    EXPECT_EQ(At<engine::InputField>(std::string(kWindow) + "Address")->text, "ann@exchange.com");
    EXPECT_EQ(Label(std::string(kWindow) + "AmountMessage"), "Minimum 0.01 USD required to withdraw.");
    EXPECT_TRUE(At<engine::Button>(std::string(kWindow) + "Withdraw")->interactable);
}

TEST_F(WithdrawFormTest, OneExchangeAtATimeAndNeverNone) {
    SetCoins(60000);
    Open();
    auto* coinbase = At<engine::Toggle>(std::string(kWindow) + "Exchange/Coinbase");
    auto* binance = At<engine::Toggle>(std::string(kWindow) + "Exchange/Binance");
    ASSERT_TRUE(coinbase && binance);
    // Coinbase is on at the start. Switching Binance on has to switch it off and change the choice
    // that goes into the signed text.
    binance->SetIsOn(true);
    EXPECT_EQ(api->userChoiceForWithdraw, "BINANCE");
    EXPECT_FALSE(coinbase->isOn);
    binance->SetIsOn(false);
    EXPECT_TRUE(coinbase->isOn) << "switching both off leaves Coinbase on";
    EXPECT_EQ(api->userChoiceForWithdraw, "COINBASE");
}

TEST_F(WithdrawFormTest, TheAmountRefreshRunsOnceWhateverTheNumberOfShowings) {
    SetCoins(123456);
    Open();
    int refreshes = 0;
    // Each refresh of the amount ends an edit of the field, so counting onEndEdit counts the
    // refreshes.
    auto subscription =
        At<engine::InputField>(std::string(kWindow) + "Amount")->onEndEdit.AddListener([&](const std::string&) {
            ++refreshes;
        });
    for (int i = 0; i < 3; ++i) { // hidden and shown again three times
        Panel("CashOutPanel").SetActive(false);
        harness.Frames(1);
        // Showing the panel asks for the currency list each time, so every turn of the loop needs
        // its own reply.
        http->Reply(HttpMethod::Get, Url("currencies/list?gameId=5"), 200, kCurrencies);
        Panel("CashOutPanel").SetActive(true);
        harness.Frames(1);
    }
    // Discards what was counted while the panel was being opened and closed. With Open the panel
    // has now been shown four times; at roughly one refresh a second, 3.2 s should give about
    // three, while four repetitions side by side would give about twelve.
    refreshes = 0;
    harness.RunFor(3.2f);
    EXPECT_GE(refreshes, 2);
    EXPECT_LE(refreshes, 4) << "one repetition, not one per showing";
    EXPECT_EQ(At<engine::InputField>(std::string(kWindow) + "Amount")->text, "0.00000038580");
    Panel("CashOutPanel").SetActive(false);
    refreshes = 0;
    harness.RunFor(2.f);
    EXPECT_EQ(refreshes, 0) << "hidden: no refresh";
}

TEST_F(WithdrawFormTest, TheTransactionListShowsEachWithdrawalOnceWithItsStatus) {
    SetCoins(0);
    Open();
    Panel("HistoryPanel").SetActive(true);
    // The ids are neither in order nor counted from 1, so the test can tell a row's position from
    // the transaction's own id.
    const char* two = R"({"transactions":[{"id":7,"to":"ann@exchange.com","market":"COINBASE","status":"pending"},)"
                      R"({"id":3,"to":"ann@exchange.com","market":"BINANCE","status":"completed"}]})";
    // The same reply is loaded twice; adding rows without removing the earlier ones would leave
    // four.
    for (int load = 0; load < 2; ++load) {
        http->Reply(HttpMethod::Get, Url("user/transactions"), 200, two);
        api->GetUserWithdrawTransactions();
        harness.Frames(3);
    }
    auto* rows = harness.world().Find("/Accounts/HistoryPanel/Window/List/Rows");
    ASSERT_NE(rows, nullptr);
    std::vector<engine::GameObject*> made;
    for (auto* row : rows->transform().children())
        if (row->gameObject().name == SatoshiCounter::kPayoutRowName) made.push_back(&row->gameObject());
    ASSERT_EQ(made.size(), 2u) << "a reload replaces the rows";
    // Finds the child through the row's transform and dereferences it unchecked, so the names used
    // below must exist in the row.
    auto child = [](engine::GameObject* row, const char* name) {
        return row->transform().Find(name)->gameObject().GetComponent<engine::Text>()->text;
    };
    // idText shows the row's place in the list, hashText carries the backend's id, and amountText
    // names the exchange. The names come from the scene and do not match what is shown.
    EXPECT_EQ(child(made[0], "idText"), "1");
    EXPECT_EQ(child(made[0], "statusText"), "pending");
    EXPECT_EQ(child(made[0], "hashText"), "7");
    EXPECT_EQ(child(made[1], "amountText"), "BINANCE");
    EXPECT_EQ(harness.world().Find("/Accounts/HistoryPanel/Window/NoHistory"), nullptr);
    // Both lists are answered empty: each then shows its own notice, and the list itself is
    // hidden, which is why the lookup of List gives null.
    http->Reply(HttpMethod::Get, Url("user/transactions"), 200, R"({"transactions":[]})");
    http->Reply(HttpMethod::Get, Url("user/payouts"), 200, R"({"transactions":[]})");
    api->GetUserWithdrawTransactions();
    api->GetPayouts();
    harness.Frames(3);
    EXPECT_NE(harness.world().Find("/Accounts/HistoryPanel/Window/NoHistory"), nullptr);
    EXPECT_NE(harness.world().Find("/Accounts/HistoryPanel/Window/NoPayouts"), nullptr);
    EXPECT_EQ(harness.world().Find("/Accounts/HistoryPanel/Window/List"), nullptr);
}

// While the payout list shows a pending payout it loads itself again, one
// load at a time, until nothing is pending or the list is hidden.
TEST_F(WithdrawFormTest, AShownPendingPayoutIsLoadedAgainUntilItSettlesOneLoadAtATime) {
    const char* pending = R"({"transactions":[{"id":7,"to":"ann@exchange.com","market":"COINBASE",)"
                          R"("status":"pending"}]})";
    const char* completed = R"({"transactions":[{"id":7,"to":"ann@exchange.com","market":"COINBASE",)"
                            R"("status":"completed"}]})";
    // The payouts and the transactions are separate requests, and a reload sends both, so replies
    // are always queued in pairs.
    auto answer = [&](const char* transactions, const char* payouts) {
        http->Reply(HttpMethod::Get, Url("user/transactions"), 200, transactions);
        http->Reply(HttpMethod::Get, Url("user/payouts"), 200, payouts);
    };
    const std::string status = "/Accounts/HistoryPanel/Window/List/Rows/payout(Clone)/statusText";
    SetCoins(0);
    Open();
    // The panel must be shown before the load, because the repeated loading runs while the list is
    // visible.
    Panel("HistoryPanel").SetActive(true); // as the History button does
    answer(pending, pending);
    api->GetUserWithdrawTransactions();
    api->GetPayouts();
    harness.Frames(3);
    EXPECT_EQ(Label(status), "pending");
    // The network holds the next load: no second load goes out meanwhile.
    harness.beforeFrame = {};
    // The first load was the explicit one above. During these four intervals one more goes out and
    // stays unanswered, which makes two; a timer that ignored the open request would have sent up
    // to four more.
    harness.RunFor(4 * PayoutWatch::kEverySeconds);
    EXPECT_EQ(Sent(HttpMethod::Get, Url("user/payouts")), 2u) << "one load out, none beside it";
    EXPECT_EQ(Sent(HttpMethod::Get, Url("user/transactions")), 2u);
    // Answers the held requests with a settled payout. The label changes within a few frames, and
    // as nothing is pending the loading stops and the count stays at two.
    answer(completed, completed);
    harness.beforeFrame = [this] { http->Poll(); };
    harness.Frames(3);
    EXPECT_EQ(Label(status), "completed") << "no Refresh pressed";
    harness.RunFor(3 * PayoutWatch::kEverySeconds);
    EXPECT_EQ(Sent(HttpMethod::Get, Url("user/payouts")), 2u) << "nothing pending: no more loads";

    // Pending again, then hidden: hiding stops the loads.
    answer(pending, pending);
    // This explicit load is the third. It returns a pending payout, so a fourth would follow after
    // one interval if the panel were not hidden first.
    api->GetUserWithdrawTransactions();
    api->GetPayouts();
    harness.Frames(3);
    Panel("HistoryPanel").SetActive(false);
    harness.RunFor(3 * PayoutWatch::kEverySeconds);
    EXPECT_EQ(Sent(HttpMethod::Get, Url("user/payouts")), 3u) << "hidden: no load";
    answer(pending, pending);
    Panel("HistoryPanel").SetActive(true);
    // One interval and half a second more, enough for a single repeated load: the count goes from
    // three to four.
    harness.RunFor(PayoutWatch::kEverySeconds + 0.5f);
    EXPECT_EQ(Sent(HttpMethod::Get, Url("user/payouts")), 4u) << "shown again: loading again";
}

TEST_F(WithdrawFormTest, TheThresholdDisplaysFollowTheCoins) {
    SetCoins(49999);
    Open();
    harness.Frames(2);
    EXPECT_EQ(harness.world().Find(std::string(kWindow) + "Withdraw"), nullptr);
    EXPECT_NE(harness.world().Find(std::string(kWindow) + "MidBG"), nullptr);
    EXPECT_EQ(harness.world().Find(std::string(kWindow) + "Exchange/Coinbase"), nullptr);
    EXPECT_EQ(Label(std::string(kWindow) + "Coins"), "49.999K");
    // Only the stored number changes; the panel is neither reopened nor reloaded. The displays
    // therefore have to read the coins again while they are shown.
    SetCoins(50000);
    harness.Frames(2);
    EXPECT_NE(harness.world().Find(std::string(kWindow) + "Withdraw"), nullptr);
    EXPECT_EQ(harness.world().Find(std::string(kWindow) + "MidBG"), nullptr);
    EXPECT_NE(harness.world().Find(std::string(kWindow) + "Exchange/Coinbase"), nullptr);
    // The Coins label shortens thousands, giving 49.999K and then 50K without decimals, while
    // YourAmount shows the plain number.
    EXPECT_EQ(Label(std::string(kWindow) + "Coins"), "50K");
    EXPECT_EQ(Label(std::string(kWindow) + "Progress/YourAmount"), "50000");
}

} // namespace
