// The sat controller against the in-memory game-backend: login, the name,
// points, the withdrawal and its bar, as the game's panels show them.
#include <gtest/gtest.h>

#include "SatsTestWorld.h"
#include "backend/ZBDLoginController.h"
#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/InputField.h"
#include "engine/Slider.h"
#include "gamebackend/PlayfabGameController.h"

namespace {

using json = nlohmann::json;

// Builds the reply shape shared by the handlers in these tests. The data member is a string, so
// balances travel as decimal text and the controller has to parse them.
json Answer(const std::string& type, bool success, const std::string& data) {
    return {{"type", type}, {"success", success}, {"data", data}};
}

// Counts the cash-out timer's lock, which the withdrawal asks for by message.
class CashOutLockProbe : public engine::Component {
public:
    // Static, so the count outlives a single test. SetUp sets it back to zero; without that, a
    // lock from one test would show up in the next.
    static inline int locks = 0;
    void rewardClicked() { ++locks; }
};
BW_REGISTER_COMPONENT(CashOutLockProbe, "CashOutLockProbe") {
    r.Message("rewardClicked", &CashOutLockProbe::rewardClicked);
}

// A service that holds a balance and pays every withdrawal it is asked for.
struct ModelService {
    int points = 0;
    int redeemed = 0;
    std::string withdrawData = "sent!";
    bool withdrawSuccess = true;

    // The handler keeps a pointer to this model rather than a copy. Tests can therefore change
    // points or withdrawSuccess after installing it, and the model has to stay alive for as long
    // as calls are delivered.
    platform::FakeGameBackend::CloudHandler Handler() {
        return [this](const platform::FakeGameBackend::CloudCall& call) -> std::optional<json> {
            if (call.functionName == "getPoints") return Answer("getPoints", true, std::to_string(points));
            if (call.functionName == "getsatRedeemed") return Answer("getsatRedeemed", true, std::to_string(redeemed));
            // Refuses the day change, and nothing in the model resets redeemed, so today's
            // allowance only fills up during a test.
            if (call.functionName == "hasDayPassed") return Answer("hasDayPassed", false, "later");
            if (call.functionName == "addPoint") {
                points += call.parameter["amount"].get<int>();
                return Answer("addPoint", true, "ok");
            }
            if (call.functionName == "withdraw") {
                const int amount = call.parameter["amount"];
                // The comma keeps both updates under the one condition. A paid 100 from 150 points
                // with 100 redeemed leaves 50 and 200, which later getter calls then report; a
                // refusal leaves both numbers as they were.
                if (withdrawSuccess) points -= amount, redeemed += amount;
                return Answer("withdraw", withdrawSuccess, withdrawData);
            }
            // Other calls are answered with a JSON null, which is still a reply and not an empty
            // optional.
            return json();
        };
    }
};

class PlayfabGameControllerTest : public ::testing::Test {
protected:
    // Runs before Create, because the login and the first cloud calls happen while the sat object
    // starts. The display name keeps the name panel out of tests that aren't about it.
    void SetUp() override {
        CashOutLockProbe::locks = 0;
        sats.backend->cloud = service.Handler();
        sats.backend->displayName = "Ann";
    }
    // Logged in with this balance, the ZEBEDEE account linked, the withdraw panel open.
    PlayfabGameController& ReadyToWithdraw(int total, int redeemedToday) {
        // The balance is set in two places because it is read from two: login takes it from the
        // currencies, later refreshes take it from the model's getters. If they differed, the
        // balance would jump at the first refresh.
        service.points = total;
        service.redeemed = redeemedToday;
        sats.backend->currencies = {{"PT", total}, {"SR", redeemedToday}};
        sats.Create();
        // Marks the account as linked without going through the browser login. It has to follow
        // Create, which brings the controller instance into being.
        ZBDLoginController::instance()->LoggedIn = true;
        auto& controller = *PlayfabGameController::Instance();
        controller.OpenWithdrawPanel();
        return controller;
    }
    const json* LastWithdrawal() const {
        for (auto it = sats.backend->cloudCalls.rbegin(); it != sats.backend->cloudCalls.rend(); ++it)
            if (it->functionName == "withdraw") return &it->parameter;
        return nullptr;
    }

    SatsTestWorld sats;
    ModelService service;
};

// The model's own points stay at 0 here, so the 12 can only have come from the currencies read at
// login and not from getPoints.
TEST_F(PlayfabGameControllerTest, LoginReadsTheBalancesByDeviceAndHidesTheOverlay) {
    sats.backend->currencies = {{"PT", 12}}; // "SR" never held: it reads as 0
    sats.Create();
    auto* controller = PlayfabGameController::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(sats.backend->loginIds, std::vector<std::string>{"device-under-test"});
    EXPECT_EQ(controller->Totalsats, 12);
    EXPECT_EQ(controller->satsRedeemed, 0);
    EXPECT_FALSE(sats.Active("Loading"));
    EXPECT_FALSE(sats.Active("UserNamePanel")) << "Ann has a name";
    EXPECT_EQ(sats.CountCalls("hasDayPassed"), 1);
    EXPECT_EQ(sats.harness.world().FindObjectsOfType<PlayfabGameController>().size(), 1u);
}

TEST_F(PlayfabGameControllerTest, AFailedLoginIsTriedAgainWithGrowingPauses) {
    sats.backend->failing = {"Login"};
    sats.Create();
    auto* controller = PlayfabGameController::Instance();
    EXPECT_TRUE(sats.Active("Loading"));
    // nextLoginRetry is the pause after the one already running. The first failure starts a wait
    // of about 2 seconds and the value already reads 4; the second failure starts the 4 second
    // wait and it reads 8.
    EXPECT_FLOAT_EQ(controller->nextLoginRetry(), 4.0f);
    sats.harness.RunFor(2.1f);
    EXPECT_EQ(sats.backend->loginIds.size(), 2u);
    EXPECT_FLOAT_EQ(controller->nextLoginRetry(), 8.0f);
    // Cleared while the second pause is still running, so the third attempt, due within the next
    // 4.1 seconds, is the one that succeeds.
    sats.backend->failing.clear();
    sats.harness.RunFor(4.1f);
    EXPECT_TRUE(controller->loggedIn());
    EXPECT_FALSE(sats.Active("Loading"));
    EXPECT_TRUE(sats.harness.log().Contains(
        "Something went wrong with your first API call.\nServiceUnavailable: Login is failing"));
}

TEST_F(PlayfabGameControllerTest, APlayerWithoutANameChoosesOne) {
    sats.backend->displayName.clear();
    sats.backend->takenNames = {"Taken"};
    sats.Create();
    EXPECT_FALSE(sats.Active("UserNamePanel")) << "the map and the levels are not interrupted";
    EXPECT_TRUE(PlayfabGameController::Instance()->needsName());
    // Opening a panel that needs a name is what brings up the name panel; until then needsName
    // only remembers that one is missing.
    PlayfabGameController::Instance()->OpenLeaderboardPanel();
    ASSERT_TRUE(sats.Active("UserNamePanel"));
    auto* field =
        sats.root->transform().Find("UserNamePanel/Window/NameField")->gameObject().GetComponent<engine::InputField>();
    field->SetText("Taken");
    PlayfabGameController::Instance()->SetName();
    // SetName only sends the request. The answer is handed over at the start of a later frame, so
    // the notice can't be read straight after the call.
    sats.Frames(2);
    EXPECT_EQ(sats.TextAt("UserNamePanel/Window/Notice"), "*Name is already exist.");
    EXPECT_TRUE(sats.Active("UserNamePanel"));
    field->SetText("Brindle Fan");
    PlayfabGameController::Instance()->SetName();
    sats.Frames(2);
    EXPECT_FALSE(sats.Active("UserNamePanel"));
    EXPECT_EQ(sats.backend->displayName, "Brindle Fan");
    PlayfabGameController::Instance()->OpenWithdrawPanel();
    EXPECT_FALSE(sats.Active("UserNamePanel")) << "asked once";
}

TEST_F(PlayfabGameControllerTest, WinningALevelAddsOneSatThroughAddPoint) {
    sats.Create();
    // The win arrives as a message addressed by object name and method name, so renaming either
    // the object or GiveSomething breaks the credit without a compile error.
    EXPECT_TRUE(sats.harness.world().SendMessage("PlayFab_New", "GiveSomething"));
    sats.Frames(3);
    // A successful credit is followed by a getPoints refresh, so addPoint is the last call but
    // one. Three frames leave time for both to be sent and answered.
    const auto& add = sats.backend->cloudCalls[sats.backend->cloudCalls.size() - 2];
    EXPECT_EQ(add.functionName, "addPoint");
    EXPECT_EQ(add.parameter["amount"], 1);
    EXPECT_EQ(add.parameter["reportId"].get<std::string>().size(), 36u) << "each win is its own report";
    EXPECT_EQ(PlayfabGameController::Instance()->Totalsats, 1);
    EXPECT_EQ(sats.CloudNames().back(), "getPoints");
}

TEST_F(PlayfabGameControllerTest, ARefusedOrFailedCreditDoesNotRaiseTheBalance) {
    sats.Create();
    // Replaces the model's handler only after login has finished. Getters now answer with text
    // that isn't a number, so a refresh can't hide a wrongly raised balance by correcting it.
    sats.backend->cloud = [](const platform::FakeGameBackend::CloudCall& call) -> std::optional<json> {
        if (call.functionName == "addPoint") return Answer("addPoint", false, "Daily earning limit reached.");
        return Answer(call.functionName, true, "not a number");
    };
    auto* controller = PlayfabGameController::Instance();
    controller->AddPoint(1);
    sats.Frames(2);
    EXPECT_EQ(controller->Totalsats, 0);
    // Here the call itself fails, whereas before it succeeded and carried a refusal. Both paths
    // must leave the balance alone.
    sats.backend->failing = {"addPoint"};
    controller->AddPoint(1);
    sats.Frames(2);
    EXPECT_EQ(controller->Totalsats, 0);
    // Starts from 7 rather than 0 so that a failed parse stored as zero would be noticed.
    controller->Totalsats = 7;
    controller->GetPoint();
    sats.Frames(2);
    EXPECT_EQ(controller->Totalsats, 7) << "a getter reply that is not a number changes nothing";
}

struct WithdrawCase {
    int total, redeemed, asked;
    std::string barAfter;
};

TEST_F(PlayfabGameControllerTest, TheWithdrawalAsksForTheRestOfTodaysAllowance) {
    // The amount asked for is the smaller of the balance and what is left of 200 for today. With
    // 150 held and 100 redeemed that is min(150, 100) = 100; with 50 held and none redeemed it is
    // 50; with 500 held it stops at 200.
    const WithdrawCase cases[] = {{150, 100, 100, "200/200"}, {50, 0, 50, "50/200"}, {500, 0, 200, "200/200"}};
    for (const auto& c : cases) {
        // A new world and model for each case, so the redeemed total and the recorded calls of one
        // case don't count in the next.
        SatsTestWorld fresh;
        ModelService model;
        model.points = c.total;
        model.redeemed = c.redeemed;
        fresh.backend->cloud = model.Handler();
        fresh.backend->displayName = "Ann";
        fresh.backend->currencies = {{"PT", c.total}, {"SR", c.redeemed}};
        fresh.Create();
        ZBDLoginController::instance()->LoggedIn = true;
        auto& controller = *PlayfabGameController::Instance();
        controller.OpenWithdrawPanel();
        controller.WithdrawAll();
        fresh.Frames(4);
        ASSERT_EQ(fresh.CountCalls("withdraw"), 1) << c.total;
        for (const auto& call : fresh.backend->cloudCalls)
            if (call.functionName == "withdraw") {
                // Compares the whole parameter object, so an extra member sent along with the
                // amount would fail as well.
                EXPECT_EQ(call.parameter, json({{"amount", c.asked}})) << c.total;
            }
        EXPECT_EQ(fresh.TextAt("WithdrawPanel/Window/BarText"), c.barAfter) << c.total;
        EXPECT_EQ(fresh.TextAt("NoticeMsg/Window/Message"), "sent!");
        EXPECT_EQ(controller.Totalsats, c.total - c.asked);
    }
}

// The account is linked here, so the empty balance is the only thing that can stop the withdrawal
// before it reaches the service.
TEST_F(PlayfabGameControllerTest, NothingToWithdrawShowsNotEnoughBalanceWithoutACall) {
    ReadyToWithdraw(0, 0).WithdrawAll();
    sats.Frames(2);
    EXPECT_EQ(sats.CountCalls("withdraw"), 0);
    EXPECT_EQ(sats.TextAt("NoticeMsg/Window/Message"), "NOT ENOUGH BALANCE!");
    EXPECT_TRUE(sats.Active("NoticeMsg"));
}

TEST_F(PlayfabGameControllerTest, APlayerNotLinkedToZebedeeGoesToItsLoginWithoutACall) {
    // Sets up by hand because ReadyToWithdraw would mark the account as linked. The 30 points rule
    // out the empty balance as the reason for sending no withdrawal.
    service.points = 30;
    sats.backend->currencies = {{"PT", 30}};
    sats.Create();
    PlayfabGameController::Instance()->WithdrawAll();
    sats.Frames(2);
    EXPECT_EQ(sats.CountCalls("withdraw"), 0);
    ASSERT_EQ(sats.system->opened.size(), 1u);
    // rfind with start position 0 can only match at the very beginning, which makes this a prefix
    // test; the query part differs from login to login.
    EXPECT_EQ(sats.system->opened[0].rfind("https://127.0.0.1:48620/zbd/v0/oauth2/authorize?", 0), 0u);
}

TEST_F(PlayfabGameControllerTest, AFullBarLocksTheCashOutOnlyOnTheNextSuccessfulWithdrawal) {
    auto& controller = ReadyToWithdraw(400, 0);
    // The probe sits on the sat object, where the rewardClicked message can reach it.
    sats.root->AddComponent<CashOutLockProbe>();
    controller.WithdrawAll();
    sats.Frames(4);
    EXPECT_EQ(controller.totalSatoshiRedeemed, 200);
    EXPECT_EQ(CashOutLockProbe::locks, 0) << "the payment that fills the bar exactly does not lock";
    // Starts with 200 already redeemed, and that is the case that locks. The four frames before it
    // matter, since a press while the first reply is outstanding would be ignored.
    controller.WithdrawAll();
    sats.Frames(4);
    EXPECT_EQ(CashOutLockProbe::locks, 1);
}

TEST_F(PlayfabGameControllerTest, TheWithdrawButtonWaitsForTheReplyInFlight) {
    auto& controller = ReadyToWithdraw(80, 0);
    auto* button =
        sats.root->transform().Find("WithdrawPanel/Window/Withdraw")->gameObject().GetComponent<engine::Button>();
    controller.WithdrawAll();
    // Checked before any frame runs: the button must go dead inside WithdrawAll itself, not when
    // the reply comes. The second call below then sends nothing, and the reply makes the button
    // usable again.
    EXPECT_FALSE(button->interactable);
    controller.WithdrawAll(); // a second quick press
    sats.Frames(3);
    EXPECT_EQ(sats.CountCalls("withdraw"), 1);
    EXPECT_TRUE(button->interactable);
}

// The controller believes it is linked, so the login page is opened by the service's refusal and
// not by the check before the call. The refusal text is also shown to the player as it came.
TEST_F(PlayfabGameControllerTest, TheServiceAskingForZebedeeOpensItsLoginAgain) {
    service.withdrawSuccess = false;
    service.withdrawData = "please login with ZEBEDEE";
    ReadyToWithdraw(10, 0).WithdrawAll();
    sats.Frames(4);
    EXPECT_EQ(sats.system->opened.size(), 1u);
    EXPECT_EQ(sats.TextAt("NoticeMsg/Window/Message"), "please login with ZEBEDEE");
}

} // namespace
