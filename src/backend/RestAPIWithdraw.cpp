// RestAPI's withdraw side: the form's checks, the signed withdrawal (call 8)
// that always cashes out the whole total, the exchange toggles, the amount
// refresh, and the transaction and payout lists (calls 9 and 10).
#include <algorithm>
#include <chrono>

#include "backend/CoinValue.h"
#include "backend/FailureClassifier.h"
#include "backend/FormMarks.h"
#include "backend/JsonRecord.h"
#include "backend/PendingScoreReport.h"
#include "backend/RestAPI.h"
#include "backend/SatoshiCounter.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/World.h"
#include "platform/Preferences.h"

namespace {

constexpr float kMarkSeconds = 3.f;
constexpr float kSuccessSeconds = 5.f;

// The total falls back to 0 when the preferences service or the entry is absent.
int Coins(const engine::World& world) {
    auto* preferences = world.Service<platform::Preferences>();
    return preferences ? preferences->GetInt("coins", 0) : 0;
}

std::string Preference(const engine::World& world, const char* key) {
    auto* preferences = world.Service<platform::Preferences>();
    return preferences ? preferences->GetString(key, "") : std::string{};
}

bool IsOn(const engine::Ref<engine::Toggle>& toggle) { return toggle && toggle->isOn; }

// Setting the state without notifying keeps one toggle's handler from setting off the other's when
// it switches that toggle off.
void SetOn(const engine::Ref<engine::Toggle>& toggle, bool on) {
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}

// The whole text must be a number: "1.25" gives 1.25, but "1.25x" gives 0 because strtod stops at
// the x. An empty preference skips strtod, leaves end null and also gives 0.
double ChosenRate(const engine::World& world) {
    const std::string rate = Preference(world, "rateForSelectedCurrency");
    char* end = nullptr;
    const double value = rate.empty() ? 0 : std::strtod(rate.c_str(), &end);
    return end && *end == '\0' ? value : 0;
}

bool IsBlocked(const std::string& body) {
    return FailureClassifier::Classify(BackendCall::Withdraw, body) == BackendFailure::AccountBlocked;
}

} // namespace

// The signature is taken over exactly this text, so the order of the parts and the closing "&"
// matter. For 1500 coins, symbol BTC, market COINBASE and timestamp 1000 it ends in
// "&amountInQEV=1500&symbol=BTC&market=COINBASE&timestamp=1000&gameId=5&".
std::string RestAPI::WithdrawalText(const std::string& to, int coins, const std::string& symbol,
                                    const std::string& market, std::int64_t timestamp) {
    return "address=" + to + "&amountInQEV=" + std::to_string(coins) + "&symbol=" + symbol + "&market=" + market +
           "&timestamp=" + std::to_string(timestamp) + "&gameId=5&";
}

// The checks run in a fixed order and the first that fails marks its field and returns, so one
// press shows one message and nothing is sent until all of them pass.
void RestAPI::onWithdrawButtonClicked() {
    if (withdrawInFlight_) return; // one request at a time: a second press pays nothing twice
    // The address field wins when it is set, with addressInputField as the fallback.
    // clearallInputs makes the same choice, so the tint is taken off the field that got it.
    const auto& sent = address ? address : addressInputField;
    const std::string to = FormMarks::TextOf(sent);
    // The amount sent is the stored total. The text in amountInputField is tested for being filled
    // in but is not read as a number.
    const int coins = Coins(world());
    const std::string symbol = Preference(world(), "symbol");
    if (to.empty() || to.find('@') == std::string::npos || to.find(".com") == std::string::npos) {
        FormMarks::Show(withdrawButton, true);
        return MarkField(sent, EmptyField1, "*Email Required");
    }
    if (FormMarks::TextOf(amountInputField).empty()) {
        FormMarks::Show(withdrawButton, true);
        return MarkField(amountInputField, EmptyField2, "*required");
    }
    if (coins < CoinValue::kMinimumWithdrawal)
        return MarkField(amountInputField, EmptyField2, "Minimum 0.01 USD required to withdraw.");
    // Until the currency list has arrived there is no currency to pay out in.
    if (symbol.empty()) return MarkField(amountInputField, EmptyField2, "*Choose a currency");
    SendWithdrawal(to, coins, symbol);
}

void RestAPI::MarkField(const engine::Ref<engine::InputField>& field, const engine::Ref<engine::Text>& label,
                        const std::string& message) {
    FormMarks::Tint(field);
    FormMarks::Say(label, message);
    // The callback holds its own copies of both references, because the parameters are gone by the
    // time the mark is taken back.
    Invoke([field, label] { FormMarks::Untint(field), FormMarks::Say(label, ""); }, kMarkSeconds);
}

void RestAPI::SendWithdrawal(const std::string& to, int coins, const std::string& symbol) {
    using namespace std::chrono;
    // The clock is read once and the same value goes into the signed text and the payment record.
    // A second reading could differ by a millisecond, and the signature would then no longer match
    // the record's timestamp.
    const std::int64_t t = duration_cast<milliseconds>(world().clock().NowUtc().time_since_epoch()).count();
    const std::string text = WithdrawalText(to, coins, symbol, userChoiceForWithdraw, t);
    engine::Log::Info(text);
    // The 5 here is the same number as gameId=5 in the signed text; change the two together.
    IWithdrawPayment payment{to, coins, symbol, userChoiceForWithdraw, getHMACBase64Text(text), t, 5, text};
    SetWithdrawInFlight(true);
    auto self = ref<RestAPI>();
    Send(platform::HttpMethod::Post, "user/withdraw", backend::ToBody(payment), true, false)
        .Then([self](const platform::HttpResponse&) {
            // The hold is lifted before the outcome is handled, here and in the failure branch, so
            // the button works again whichever way the request ends.
            if (auto* api = self.get()) api->SetWithdrawInFlight(false), api->successOnWithDraw();
        })
        .Catch([self](const platform::HttpError& failure) {
            if (auto* api = self.get()) api->SetWithdrawInFlight(false), api->failedOnWithdraw(failure);
        });
}

// The flag is what onWithdrawButtonClicked tests, so it is set even when there is no button
// object; disabling the button only mirrors it on screen.
void RestAPI::SetWithdrawInFlight(bool inFlight) {
    withdrawInFlight_ = inFlight;
    if (!withdrawButton) return;
    if (auto* button = withdrawButton->GetComponent<engine::Button>()) button->interactable = !inFlight;
}

void RestAPI::successOnWithDraw() {
    FormMarks::Show(withdrawSuccess, true);
    auto notice = withdrawSuccess;
    Invoke([notice] { FormMarks::Show(notice, false); }, kSuccessSeconds);
    clearallInputs();
    if (auto* preferences = world().Service<platform::Preferences>()) {
        // SatoshiCounter::Update copies this preference into its label on each update, so zeroing
        // the labels without the stored value would not last.
        preferences->SetInt("coins", 0);
        preferences->Save();
    }
    ShowCoins(world(), 0);
    PendingScoreReport::Set(world(), 0, "withdraw_cash");
    postScoresLevels();
    clearallInputs();
    // The new payout, pending at the exchange.
    GetUserWithdrawTransactions();
    GetPayouts();
}

void RestAPI::failedOnWithdraw(const platform::HttpError& failure) {
    engine::Log::Info(failure.body);
    // A blocked account goes to userBlocked and gets no message under the amount field.
    if (IsBlocked(failure.body)) return userBlocked();
    // The form keeps its content; the backend's reason shows under the amount for a moment.
    const auto reply = nlohmann::json::parse(failure.body, nullptr, false);
    // Parsing runs without exceptions, so a body that is not JSON yields a value that is not an
    // object. Such a reply, or one without a text message, is only logged.
    if (reply.is_object() && reply.contains("message") && reply["message"].is_string())
        MarkField(amountInputField, EmptyField2, reply["message"].get<std::string>());
}

// Takes off the tints and messages and empties the amount; the address text itself stays in its
// field.
void RestAPI::clearallInputs() {
    FormMarks::Untint(amountInputField);
    FormMarks::Untint(address ? address : addressInputField);
    FormMarks::Empty(amountInputField);
    FormMarks::Say(EmptyField1, "");
    FormMarks::Say(EmptyField2, "");
}

// Whichever toggle changed: with neither on, Coinbase comes back on.
void RestAPI::EnsureMarket() {
    if (IsOn(Coinbase) || IsOn(Binance)) return;
    SetOn(Coinbase, true);
    userChoiceForWithdraw = "COINBASE";
}

// Runs on a change in either direction. Switching Coinbase off while Binance is off brings
// Coinbase straight back through EnsureMarket; switching it off while Binance is on leaves the
// choice alone; switching it on turns Binance off.
void RestAPI::userWithdrawCoinbase() {
    EnsureMarket();
    if (!IsOn(Coinbase)) return;
    userChoiceForWithdraw = "COINBASE";
    SetOn(Binance, false);
    SetOn(Coinbase, true);
}

void RestAPI::userWithdrawBinance() {
    EnsureMarket();
    // When Binance has just been switched off, EnsureMarket has already settled the choice on
    // Coinbase, so nothing is left to do.
    if (!IsOn(Binance)) return;
    userChoiceForWithdraw = "BINANCE";
    SetOn(Coinbase, false);
    SetOn(Binance, true);
}

void RestAPI::MaxValue() {
    if (!amountInputField) return;
    amountInputField->text = CoinValue::InCurrency(Coins(world()), ChosenRate(world()));
    // The end-edit event is raised by hand after the text is filled in. Its listeners receive an
    // empty string, so they have to read the amount from the field.
    amountInputField->onEndEdit.Invoke(std::string{});
}

void RestAPI::WithdrawFrame() {
    // Shown from the minimum on; this rule never hides it.
    if (Coins(world()) >= CoinValue::kMinimumWithdrawal) FormMarks::Show(withdrawButton, true);
}

void RestAPI::GetUserWithdrawTransactions() {
    auto self = ref<RestAPI>();
    // Counted up before sending and down in both the success and failure branches, since
    // RefreshPendingPayouts holds back while the count is above 0.
    ++listLoadsInFlight_;
    Send(platform::HttpMethod::Get, "user/transactions", {}, true, false)
        .Then([self](const platform::HttpResponse& reply) {
            if (auto* api = self.get()) --api->listLoadsInFlight_, api->ShowTransactions(reply.body);
        })
        .Catch([self](const platform::HttpError& failure) {
            engine::Log::Info(failure.body);
            if (auto* api = self.get()) --api->listLoadsInFlight_;
        });
}

void RestAPI::ShowTransactions(const std::string& body) {
    auto list = backend::FromBody<Root1>(body);
    // An unreadable body returns before any row is cleared, so the list shown earlier stays on
    // screen.
    if (!list.ok()) return engine::Log::Info(body);
    transactionEntries = static_cast<int>(list.value().transactions.size());
    auto* table = SatoshiCounter::Instance();
    // The rows of an earlier load go, so a reload shows each transaction once.
    if (table) table->ClearPayoutRows();
    if (transactionEntries == 0) {
        FormMarks::Show(noHistoryFound, true);
        return FormMarks::Show(historyPanel, false);
    }
    for (int i = 0; i < transactionEntries; ++i) {
        const Transaction& row = list.value().transactions[static_cast<std::size_t>(i)];
        if (table) table->PayoutEntriesInTable(row.to, row.amount, row.market, row.id, row.status, i);
    }
    FormMarks::Show(noHistoryFound, false);
    FormMarks::Show(historyPanel, true);
}

// Works like GetUserWithdrawTransactions, sharing its load counter, but a failure here is also
// checked for a blocked account.
void RestAPI::GetPayouts() {
    auto self = ref<RestAPI>();
    ++listLoadsInFlight_;
    Send(platform::HttpMethod::Get, "user/payouts", {}, true, true)
        .Then([self](const platform::HttpResponse& reply) {
            if (auto* api = self.get()) --api->listLoadsInFlight_, api->ShowPayouts(reply.body);
        })
        .Catch([self](const platform::HttpError& failure) {
            engine::Log::Info(failure.body);
            auto* api = self.get();
            if (!api) return;
            --api->listLoadsInFlight_;
            if (IsBlocked(failure.body)) api->userBlocked();
        });
}

void RestAPI::ShowPayouts(const std::string& body) {
    auto list = backend::FromBody<Payouts>(body);
    if (!list.ok()) return engine::Log::Info(body);
    const auto& payouts = list.value().transactions;
    payoutEntries = static_cast<int>(payouts.size());
    FormMarks::Show(NoPayoutsText, payoutEntries == 0);
    // One pending payout is enough: statuses "done", "pending", "done" give true. An unreadable
    // reply returns earlier and keeps the previous answer.
    payoutsPending_ = std::any_of(payouts.begin(), payouts.end(),
                                  [](const Transaction1& payout) { return payout.status == "pending"; });
}

// Reloads both lists while a payout is pending. Each round raises the counter to 2, and no new
// round starts until both requests have been answered, so slow replies do not pile up.
void RestAPI::RefreshPendingPayouts() {
    if (!payoutsPending_ || listLoadsInFlight_ > 0) return;
    GetUserWithdrawTransactions();
    GetPayouts();
}

// Each name is the member's own spelling, so renaming a member means deciding whether its
// registered name changes too.
void RestAPI::DescribeWithdrawForm(engine::ClassBuilder<RestAPI>& r) {
    r.Field("CashOutPanel", &RestAPI::CashOutPanel);
    r.Field("addressInputField", &RestAPI::addressInputField);
    r.Field("address", &RestAPI::address);
    r.Field("amountInputField", &RestAPI::amountInputField);
    r.Field("EmptyField1", &RestAPI::EmptyField1);
    r.Field("EmptyField2", &RestAPI::EmptyField2);
    r.Field("withdrawButton", &RestAPI::withdrawButton);
    r.Field("withdrawSuccess", &RestAPI::withdrawSuccess);
    r.Field("Binance", &RestAPI::Binance);
    r.Field("Coinbase", &RestAPI::Coinbase);
    r.Field("noHistoryFound", &RestAPI::noHistoryFound);
    r.Field("historyPanel", &RestAPI::historyPanel);
    r.Field("NoPayoutsText", &RestAPI::NoPayoutsText);
    r.Operation("onWithdrawButtonClicked", &RestAPI::onWithdrawButtonClicked);
    r.Operation("userWithdrawCoinbase", &RestAPI::userWithdrawCoinbase);
    r.Operation("userWithdrawBinance", &RestAPI::userWithdrawBinance);
    r.Operation("MaxValue", &RestAPI::MaxValue);
    r.Operation("clearallInputs", &RestAPI::clearallInputs);
    r.Operation("GetUserWithdrawTransactions", &RestAPI::GetUserWithdrawTransactions);
    r.Operation("GetPayouts", &RestAPI::GetPayouts);
}
