// The three clocks against scripted time services: what each keeps when an
// answer arrives, is late, is empty or never comes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "clock/ServerTime.h"
#include "engine/Clock.h"
#include "engine/Harness.h"
#include "engine/Text.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "rewards/DayChecker.h"
#include "rewards/TimeManger.h"

using platform::HttpMethod;
using Zephrane::Scripts::ServerTime;

namespace {

// The JSON of the tests spells these two addresses out again. The scripted replies are filed under
// the address, so a change here has to be made in those literals too, or the components ask for
// something that has no reply.
constexpr const char* kTimeService = "http://time.test/api/ip";
constexpr const char* kTimeScript = "http://time.test/gettime.php";
// 05/01/2024 13:45:12 UTC
const auto kDeviceNow = std::chrono::system_clock::time_point{} + std::chrono::seconds(1714571112);

// The iso text goes in unescaped. The zone name is the same in each reply, even those ending in Z.
// It is the offset inside iso that counts: 13:45:12+02:00 is read as 11:45:12.
std::string Reply(const char* iso) { return std::string(R"({"datetime":")") + iso + R"(","timezone":"Europe/Paris"})"; }

class ClocksTest : public ::testing::Test {
protected:
    // Both services must be in the world before Build, because components may send requests while
    // they are being created. Polling at the start of a frame means a reply reaches a component
    // only when the test runs frames, which lets a test look at the state before the answer.
    void SetUp() override {
        harness.world().ProvideService<platform::HttpClient>(http);
        harness.world().ProvideService<platform::Preferences>(prefs);
        harness.beforeFrame = [this] { http->Poll(); };
    }
    // Takes the component list as raw JSON array text and splices it into a one-object scene.
    engine::GameObject& Build(const std::string& components) {
        auto built = harness.world().InstantiateJson(
            engine::Json::parse(R"({"name":"Clock","components":)" + components + "}"), "test clock");
        EXPECT_TRUE(built) << built.error();
        return *built.value();
    }

    // Declared before harness, whose initializer hands this clock to the world; members are
    // initialised in declaration order. Tests keep the pointer so that they can move the device
    // time by hand.
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>(kDeviceNow, 0);
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR, 1, clock}};
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
};

// Replies to the same address are used in the order they were queued: the first answers the fetch
// at start-up, the second the one that getCurrentTimeNow sends.
TEST_F(ClocksTest, TimeMangerAnswersWithThePreviousFetch) {
    http->Reply(HttpMethod::Get, kTimeService, 200, Reply("2024-05-01T13:45:12+02:00"));
    http->Reply(HttpMethod::Get, kTimeService, 200, Reply("2024-05-02T08:00:00+02:00"));
    auto& object = Build(R"([{"type":"TimeManger","serverTimeEndpoint":"http://time.test/api/ip"}])");
    auto* manager = object.GetComponent<TimeManger>();
    harness.Frames(3);
    ASSERT_TRUE(harness.log().Contains("TimeManager script is Ready."));
    EXPECT_EQ(manager->_currentDate, "05/01/2024");
    EXPECT_EQ(manager->_currentTime, "11:45:12");
    // The date as one number, year * 10000 + month * 100 + day: 2024, 5 and 1 give 20240501.
    EXPECT_EQ(manager->getCurrentDateNow(), 20240501);

    EXPECT_EQ(manager->getCurrentTimeNow(), "11:45:12"); // the fetch it starts has not answered yet
    harness.Frames(3);
    // 08:00:00+02:00 is 06:00:00 in UTC, now that frames have delivered the second reply.
    EXPECT_EQ(manager->_currentTime, "06:00:00");
    EXPECT_EQ(manager->getCurrentDateNow(), 20240502);
    EXPECT_EQ(TimeManger::sharedInstance(), manager);
}

TEST_F(ClocksTest, TimeMangerKeepsWhatItHadWhenTheServiceFails) {
    struct Case {
        const char* name;
        int status; // 0: no server
        const char* body;
    };
    const Case cases[] = {
        {"unreachable", 0, ""},
        {"error status", 503, R"({"datetime":"2024-05-01T13:45:12+02:00"})"},
        {"no datetime", 200, R"({"error":"unknown location"})"},
        {"broken datetime", 200, R"({"datetime":"yesterday"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one harness, so a message left by the previous case would satisfy the
        // log check below.
        harness.log().Clear();
        if (c.status == 0) http->FailConnection(HttpMethod::Get, kTimeService);
        else http->Reply(HttpMethod::Get, kTimeService, c.status, c.body);
        auto& object = Build(R"([{"type":"TimeManger","serverTimeEndpoint":"http://time.test/api/ip"}])");
        auto* manager = object.GetComponent<TimeManger>();
        harness.Frames(3);
        EXPECT_TRUE(harness.log().Contains("Failed to synchronize time with the server"));
        // The values of a manager that has had no usable answer: the first day of year 1, which as
        // a number is 1 * 10000 + 1 * 100 + 1 = 10101.
        EXPECT_EQ(manager->_currentDate, "01/01/0001");
        EXPECT_EQ(manager->_currentTime, "00:00:00");
        EXPECT_EQ(manager->getCurrentDateNow(), 10101);
        harness.world().Destroy(object);
        // Lets the destroyed manager leave the world before the next case builds its own.
        harness.Frame();
    }
}

TEST_F(ClocksTest, ServerTimeFallsBackToTheDeviceAndStillAnnouncesIt) {
    // One fetch gets an empty body with status 200 and the other no connection, so both ways of
    // having no date are covered in one run.
    http->Reply(HttpMethod::Get, kTimeScript, 200, "");
    http->FailConnection(HttpMethod::Get, kTimeScript);
    // Moves the local time to 14:45:12 while UTC stays at 13:45:12, so the hour checked below
    // tells the two apart.
    clock->SetUtcOffset(3600);
    int announced = 0;
    // Subscribed before Build, since the component starts fetching while it is created. The
    // returned object has to stay in scope for the handler to remain connected.
    auto subscription = ServerTime::OnDateReceived.Subscribe([&] { ++announced; });
    auto& object = Build(R"([{"type":"ServerTime","timeScriptAddress":"http://time.test/gettime.php"}])");
    auto* serverTime = object.GetComponent<ServerTime>();
    EXPECT_FALSE(serverTime->dateReceived);
    harness.Frames(4);
    EXPECT_TRUE(serverTime->dateReceived);
    EXPECT_EQ(announced, 2) << "creation and enabling each fetch once";
    EXPECT_EQ(serverTime->serverTime.DateText(), "05/01/2024");
    EXPECT_EQ(serverTime->serverTime.Hour(), 14); // the device's wall clock, an hour east of UTC
}

TEST_F(ClocksTest, ServerTimeRunsOnGameTimeFromTheScriptsAnswer) {
    // One reply for each of the two fetches a ServerTime makes. The trailing newline checks that
    // the date is still read when the script ends its output with a line break.
    http->Reply(HttpMethod::Get, kTimeScript, 200, "12/31/2024 23:59:58\n");
    http->Reply(HttpMethod::Get, kTimeScript, 200, "12/31/2024 23:59:58\n");
    auto& object = Build(R"([{"type":"ServerTime","timeScriptAddress":"http://time.test/gettime.php"}])");
    auto* serverTime = object.GetComponent<ServerTime>();
    ASSERT_TRUE(harness.RunUntil([&] { return serverTime->dateReceived; }, 1));
    const DateTime arrived = serverTime->serverTime;
    EXPECT_EQ(arrived.DateText(), "12/31/2024");

    // With the time scale at zero no game time passes, so thirty frames must leave the clock
    // exactly where it was.
    harness.world().time().timeScale = 0; // an ad on screen
    harness.Frames(30);
    EXPECT_EQ(serverTime->serverTime, arrived);
    harness.world().time().timeScale = 1;
    harness.RunFor(3);
    // Three seconds after 23:59:58 is 00:00:01 on the next day, so the day, month and year all
    // have to roll over.
    EXPECT_EQ(serverTime->serverTime.DayNumber(), 20250101);
    EXPECT_NEAR(serverTime->serverTime.SecondsSince(arrived), 3.0, 0.05);
}

TEST_F(ClocksTest, ASecondServerTimeIsDiscardedAndFetchesNothing) {
    for (int i = 0; i < 2; ++i) http->Reply(HttpMethod::Get, kTimeScript, 200, "05/01/2024 10:00:00");
    auto& first = Build(R"([{"type":"ServerTime","timeScriptAddress":"http://time.test/gettime.php"}])");
    // Taken before any frame runs, because the requests go out during Build. Comparing with this
    // count avoids fixing the number of fetches here.
    const std::size_t requestsOfOne = http->Requests().size();
    Build(R"([{"type":"ServerTime","timeScriptAddress":"http://other.test/gettime.php"}])");
    harness.Frames(3);
    EXPECT_EQ(http->Requests().size(), requestsOfOne);
    EXPECT_EQ(ServerTime::THIS(), first.GetComponent<ServerTime>());
    EXPECT_EQ(harness.world().FindObjectsOfType<ServerTime>().size(), 1u);
}

class DayCheckerTest : public ClocksTest {
protected:
    // The label is found by the name of the child object. The duration is in seconds and the
    // default is one full day.
    DayChecker& BuildChecker(float duration = 86400) {
        auto built = harness.world().InstantiateJson(
            engine::Json::parse(R"({"name":"CashOut","children":[{"name":"Label","components":[{"type":"Text"}]}],
                "components":[{"type":"DayChecker","serverTimeEndpoint":"http://time.test/api/ip",
                "remainingTimeText":"Label","dayDurationInSeconds":)" +
                                std::to_string(duration) + "}]}"),
            "test checker");
        EXPECT_TRUE(built) << built.error();
        return *built.value()->GetComponent<DayChecker>();
    }
    std::string Label(DayChecker& checker) { return checker.remainingTimeText->text; }
};

// With no stored target the date stays at its minimum, which lies far in the past, so a set
// running flag ends the day even when the time service cannot be reached.
TEST_F(DayCheckerTest, ARunningFlagWithoutTargetEndsTheDayAtOnce) {
    http->FailConnection(HttpMethod::Get, kTimeService);
    prefs->SetInt("TimeStartNow", 1);
    auto& checker = BuildChecker();
    harness.Frames(3);
    EXPECT_TRUE(harness.log().Contains("Failed to synchronize time with the server"));
    EXPECT_EQ(checker.targetDate, DateTime::MinValue());
    EXPECT_TRUE(harness.log().Contains("The day is over!"));
    // The default of -1 makes a missing key fail, so the flag must really have been stored as 0.
    EXPECT_EQ(prefs->GetInt("TimeStartNow", -1), 0);
}

TEST_F(DayCheckerTest, IdleCheckerInvitesACashOut) {
    http->Reply(HttpMethod::Get, kTimeService, 200, Reply("2024-05-01T13:45:12Z"));
    auto& checker = BuildChecker();
    harness.Frames(3);
    EXPECT_FALSE(checker.StartNow);
    EXPECT_EQ(Label(checker), "*You can Cash Out once in a day.");
}

TEST_F(DayCheckerTest, TheCountdownRunsOnTheCorrectedClockAndShowsNoWholeDays) {
    // The time service is two hours ahead of this device.
    http->Reply(HttpMethod::Get, kTimeService, 200, Reply("2024-05-01T15:45:12Z"));
    http->Reply(HttpMethod::Get, kTimeService, 200, Reply("2024-05-01T15:45:12Z"));
    // 25 * 3600 + 600 = 90600 seconds, or 25 hours and 10 minutes, chosen to be longer than a day.
    auto& checker = BuildChecker(25 * 3600 + 600);
    harness.Frames(3);
    EXPECT_DOUBLE_EQ(checker.timeOffset, 7200);

    checker.SetTime();
    // Corrected now is 13:45:12 + 7200 s = 15:45:12 on May 1st; 25:10:00 later is 16:55:12 on May
    // 2nd.
    EXPECT_EQ(prefs->GetString("TargetDate"), "05/02/2024 16:55:12");
    EXPECT_EQ(prefs->GetInt("TimeStartNow"), 1);
    harness.Frames(3);
    ASSERT_TRUE(checker.StartNow);
    // 25:10:00 remain, but the whole day is dropped and 01:10:00 is shown. The text can be
    // compared exactly because the device clock stands still until Advance.
    EXPECT_EQ(Label(checker), "Next day in: 01:10:00");

    clock->Advance(std::chrono::seconds(25 * 3600 + 600));
    harness.Frame();
    EXPECT_TRUE(harness.log().Contains("The day is over!"));
    EXPECT_EQ(prefs->GetInt("TimeStartNow"), 0);
}

// The stored flag says a countdown is running, but "tomorrow" is no date. StartNow must stay
// false, or the checker would count down to the minimum date and end the day at once.
TEST_F(DayCheckerTest, AnUnreadableStoredTargetStopsTheStartUp) {
    http->Reply(HttpMethod::Get, kTimeService, 200, Reply("2024-05-01T13:45:12Z"));
    prefs->SetString("TargetDate", "tomorrow");
    prefs->SetInt("TimeStartNow", 1);
    auto& checker = BuildChecker();
    harness.Frames(3);
    EXPECT_FALSE(checker.StartNow);
    EXPECT_EQ(checker.targetDate, DateTime::MinValue());
}

} // namespace
