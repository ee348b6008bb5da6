// The cash-out lock against a scripted time service: first run, the same day,
// the next day, an earlier day, the phone's time zone, a clock gone back and
// the countdown running out.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Harness.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"
#include "rewards/TimeCashOutMnager.h"
#include "rewards/TimeManger.h"

using platform::HttpMethod;

namespace {

// Must equal the serverTimeEndpoint in the scene that Open builds, because replies are scripted
// for this exact address.
constexpr const char* kTimeService = "http://time.test/api/ip";

// The raw string pieces close around the time: for 2026-12-25T13:00:00+00:00 the body is
// {"datetime":"2026-12-25T13:00:00+00:00"}.
std::string Reply(const std::string& iso) { return R"({"datetime":")" + iso + R"("})"; }

// Builds a small world with the timer, its label, button and bar. The constructor registers the
// services before any component exists; Lock and ServerSays come before Open when the first check
// is to see them, since Open already runs frames.
class CashOutScreen {
public:
    // The phone's zone is utcOffset seconds east of UTC.
    explicit CashOutScreen(int utcOffset = 0)
        : clock_(std::make_shared<engine::ManualClock>(engine::Clock::TimePoint{}, utcOffset)) {
        harness = std::make_unique<engine::Harness>(engine::WorldOptions{BW_CONTENT_DIR, 1, clock_});
        harness->world().ProvideService<platform::Preferences>(prefs);
        harness->world().ProvideService<platform::HttpClient>(http);
        // The fake client is polled as part of the frame loop, so a test has to run frames before
        // it can see the effect of a reply.
        harness->beforeFrame = [this] { http->Poll(); };
    }
    // Every fetch of the time service from now on answers this time.
    void ServerSays(const std::string& iso, int answers = 6) {
        // Adds one reply per expected fetch. A test that moves the server's clock later passes the
        // exact number, so that no old answer is left ahead of the new ones.
        for (int i = 0; i < answers; ++i) http->Reply(HttpMethod::Get, kTimeService, 200, Reply(iso));
    }
    // The period is spliced in as the last fields of the timer component, so it has to be a JSON
    // fragment without braces.
    TimeCashOutMnager& Open(const char* period = R"("hours":12,"minutes":0,"seconds":0)") {
        auto built =
            harness->world().InstantiateJson(engine::Json::parse(std::string(R"({"name":"CashOut","components":[
            {"type":"TimeManger","serverTimeEndpoint":"http://time.test/api/ip"},
            {"type":"TimeCashOutMnager","timeLabel":"Label","timerButton":"Button","_progress":"Bar",)") +
                                                                 period + R"(}],
            "children":[{"name":"Label","components":[{"type":"RectTransform"},{"type":"Text"}]},
                        {"name":"Button","components":[{"type":"RectTransform"},{"type":"Button"}]},
                        {"name":"Bar","components":[{"type":"RectTransform"},{"type":"Image","imageType":"Filled"}]}]})"),
                                             "cash-out test screen");
        EXPECT_TRUE(built) << built.error();
        timer = built.value()->GetComponent<TimeCashOutMnager>();
        // Gives the components time to start, fetch the time and set label and button.
        harness->Frames(4);
        return *timer;
    }
    // Stores a lock in the form rewardClicked leaves behind: the UTC time of day as text and the
    // UTC date as one number, 20261225 for 25 December 2026.
    void Lock(const std::string& timeOfDay, int day) {
        prefs->SetString("CashOutLock", timeOfDay);
        prefs->SetInt("CashOutLockDay", day);
    }
    std::string Label() const { return timer->timeLabel->text; }
    bool Enabled() const { return timer->timerButton->interactable; }

    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    std::unique_ptr<engine::Harness> harness;
    TimeCashOutMnager* timer = nullptr;

private:
    std::shared_ptr<engine::ManualClock> clock_;
};

} // namespace

// Neither a lock nor a server time is set up, so the offer must not depend on an answer.
TEST(CashOutTimer, TheFirstRunOffersTheWithdrawal) {
    CashOutScreen screen;
    screen.Open();
    EXPECT_TRUE(screen.Enabled());
    EXPECT_EQ(screen.Label(), "*You can withdraw 200 sats in a day.");
    EXPECT_TRUE(screen.harness->log().Contains("==> Enableing button"));
}

TEST(CashOutTimer, ALockBegunEarlierTodayCountsDownTheRestAfterARestart) {
    CashOutScreen screen;
    screen.Lock("10:00:00", 20261225);
    screen.ServerSays("2026-12-25T13:00:00+00:00");
    screen.Open();
    EXPECT_FALSE(screen.Enabled());
    // From 10:00 to 13:00, 3 of the 12 hours are used: 9 hours remain, and 9 / 12 = 0.75 of the
    // bar. The tolerance of a second covers the frames already run.
    EXPECT_NEAR(screen.timer->_remainingTime, 9 * 3600, 1);
    EXPECT_NEAR(screen.timer->_value, 0.75f, 0.001f);
    EXPECT_TRUE(screen.harness->log().Contains("Same Day - configuring now"));
    EXPECT_TRUE(screen.harness->log().Contains("remainingTime: 09:00:00"));
    // rfind with position 0 tests for a prefix. The last digit is left open because those frames
    // have already taken a little off 09:00:00.
    EXPECT_EQ(screen.Label().rfind("Come back in 08:59:5", 0), 0u) << screen.Label();
    EXPECT_NE(screen.Label().find(" to more Withdrawal"), std::string::npos);
}

TEST(CashOutTimer, TheServersDayDecidesTheLock) {
    struct Case {
        const char* now;
        bool enabled;
        const char* line;
        const char* label;
    };
    // A later date frees the button. An earlier one is not taken as a new day: the button stays
    // locked and the label keeps saying that the time is being checked.
    for (const Case& c :
         {Case{"2026-12-26T09:00:00+00:00", true, "Day has passed", "*You can withdraw 200 sats in a day."},
          Case{"2026-12-24T11:00:00+00:00", false, "error with date", "Checking the time"}}) {
        SCOPED_TRACE(c.now);
        CashOutScreen screen;
        screen.Lock("10:00:00", 20261225);
        screen.ServerSays(c.now);
        screen.Open();
        EXPECT_EQ(screen.Enabled(), c.enabled);
        EXPECT_TRUE(screen.harness->log().Contains(c.line));
        EXPECT_EQ(screen.Label(), c.label);
    }
}

TEST(CashOutTimer, ChangingThePhonesTimeZoneNeitherLiftsNorExtendsTheLock) {
    // 23:30 in a zone five hours east is 18:30 UTC; an hour later, six hours east, it reads 00:30 the next day.
    CashOutScreen before(5 * 3600);
    before.ServerSays("2026-12-25T23:30:00+05:00");
    before.Open().rewardClicked();
    // The lock is looked at only after more frames, which let a fetch started by the click be
    // answered.
    before.harness->Frames(4);
    EXPECT_EQ(before.prefs->GetString("CashOutLock"), "18:30:00");
    EXPECT_EQ(before.prefs->GetInt("CashOutLockDay"), 20261225);

    // Stands for a restart in the other zone, with the saved lock entered by hand.
    CashOutScreen after(6 * 3600);
    after.Lock("18:30:00", 20261225);
    after.ServerSays("2026-12-26T01:30:00+06:00");
    after.Open();
    EXPECT_FALSE(after.Enabled()) << "still the same UTC day: no new allowance";
    // 01:30 at +06:00 is 19:30 UTC on the 25th, one hour after the lock began at 18:30, so 11 of
    // the 12 hours remain.
    EXPECT_NEAR(after.timer->_remainingTime, 11 * 3600, 1);
}

TEST(CashOutTimer, AClockGoneBackNeverFillsTheBarPastFull) {
    CashOutScreen screen;
    screen.Lock("14:00:00", 20261225);
    screen.ServerSays("2026-12-25T13:00:00+00:00");
    screen.Open();
    // The server is an hour before the lock, so the elapsed time is -1 hour. Uncapped, that would
    // give 13 hours remaining and a bar at 13 / 12, about 1.08.
    EXPECT_LE(screen.timer->_value, 1.0f);
    EXPECT_NEAR(screen.timer->_remainingTime, 12 * 3600, 1);
}

TEST(CashOutTimer, WhenTheCountdownRunsOutTheTimeIsCheckedAgain) {
    CashOutScreen screen;
    screen.Lock("10:00:00", 20261225);
    screen.ServerSays("2026-12-25T10:00:00+00:00", 3); // the manager's own fetch, the check's and the refresh
    // The server's time equals the start of the lock, so the full two seconds are left.
    screen.Open(R"("hours":0,"minutes":0,"seconds":2)");
    EXPECT_FALSE(screen.Enabled());
    // Three seconds after the lock began, more than its two. It is queued before the countdown
    // ends because reaching zero triggers the new fetch.
    screen.ServerSays("2026-12-25T10:00:03+00:00");
    // Slightly longer than the countdown, which leaves frames for the check and its answer.
    screen.harness->RunFor(2.2f);
    EXPECT_TRUE(screen.harness->log().Contains("==> Validating time to make sure no speed hack!"));
    EXPECT_TRUE(screen.Enabled()) << "two seconds have passed by the server too";
}

TEST(CashOutTimer, RemainingTimeShowsDaysOnlyFromADayUp) {
    TimeCashOutMnager timer;
    const double day = 86400e3, hour = 3600e3, minute = 60e3, second = 1e3;
    // The input is in milliseconds. The first case is 25 hours, 1 minute and 1 second and reads
    // 01:01:01, so the hours start again after a full day; negative time reads as zero.
    for (auto [ms, text] : {std::pair{day + hour + minute + second, "01:01:01"},
                            {9 * hour, "09:00:00"},
                            {0.0, "00:00:00"},
                            {-5 * second, "00:00:00"},
                            {hour + 2 * minute + 3 * second, "01:02:03"}})
        EXPECT_EQ(timer.GetRemainingTime(ms), text) << ms;
    // The result is in seconds, and single digits are accepted. Errors are negative because 0 is a
    // valid time, midnight.
    EXPECT_EQ(TimeCashOutMnager::ParseTimeOfDay("12:0:0"), 12 * 3600.0);
    EXPECT_LT(TimeCashOutMnager::ParseTimeOfDay("24:00:00"), 0);
    EXPECT_LT(TimeCashOutMnager::ParseTimeOfDay("Standby"), 0);
}

// The withdraw panel closed and opened again: the lock is checked once more
// against the time service, so a server clock moved to the next day meanwhile
// frees the button without a restart; on the same day the countdown is set
// again from the server's time.
TEST(CashOutTimer, ReopeningThePanelChecksTheServersTimeAgain) {
    struct Case {
        const char* later;
        bool enabled;
        const char* label;
    };
    // The lock begun at 10:00 ends at 22:00, so at 20:00 two hours remain and the label has just
    // dropped below 02:00:00.
    for (const Case& c : {Case{"2026-12-26T08:00:00+00:00", true, "*You can withdraw 200 sats in a day."},
                          Case{"2026-12-25T20:00:00+00:00", false, "Come back in 01:59:5"}}) {
        SCOPED_TRACE(c.later);
        CashOutScreen screen;
        screen.Lock("10:00:00", 20261225);
        // Exactly the three fetches of the first opening, so the reopened panel gets the later
        // time.
        screen.ServerSays("2026-12-25T13:00:00+00:00", 3);
        screen.Open();
        ASSERT_FALSE(screen.Enabled());
        screen.timer->gameObject().SetActive(false);
        screen.harness->Frames(2);
        // Scripted while the panel is inactive, since activating it starts the new check.
        screen.ServerSays(c.later);
        screen.timer->gameObject().SetActive(true);
        screen.harness->Frames(4);
        EXPECT_EQ(screen.Enabled(), c.enabled);
        EXPECT_EQ(screen.Label().rfind(c.label, 0), 0u) << screen.Label();
    }
}
