// Lives coming back over time, measured on the server clock: the time away is
// credited once when the server time arrives, then the timer counts frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clock/DateTime.h"
#include "clock/ServerTime.h"
#include "engine/Harness.h"
#include "level/GUICounter.h"
#include "level/GameManager.h"
#include "level/GameSettings.h"
#include "level/LifeTimer.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePreferences.h"

using platform::HttpMethod;

namespace {

// This must be the same address as in the ServerTime components below, or the queued answers would
// not match the request.
constexpr const char* kScript = "http://time.test/gettime.php";
const DateTime kServerNow = DateTime::ParseText("05/01/2024 12:00:00").value();

class LifeTimerTest : public ::testing::Test {
protected:
    // A player who left `away` seconds before the server's now with these lives and this much time to the next one.
    LifeTimer& Return(int lives, double away, float restLifeTimer) {
        prefs->SetInt("SessionCounter", 4);
        prefs->SetInt("life", lives);
        // The exit time is stored as text in whole seconds. For 399.5 seconds away, 11:53:20.5 is
        // stored as 11:53:20, which the timer sees as 400 seconds, exactly what was left in that
        // case.
        prefs->SetString("DateOfExit", kServerNow.AddSeconds(-away).Text());
        prefs->SetFloat("RestLifeTimer", restLifeTimer);
        // Two answers are queued, so a second request for the time gets one as well.
        for (int i = 0; i < 2; ++i) http->Reply(HttpMethod::Get, kScript, 200, kServerNow.Text());
        auto manager = harness->world().InstantiateJson(engine::Json::parse(R"({"name":"GameManager",
            "components":[{"type":"GameManager","coins":"Coins","lives":"Lives"}],
            "children":[{"name":"Coins","components":[{"type":"GUICounter","saveName":"coins","defaultField":"coins"}]},
                        {"name":"Lives","components":[{"type":"GUICounter","saveName":"life","defaultField":"CapOfLife"}]},
                        {"name":"Clock","components":[{"type":"ServerTime","timeScriptAddress":"http://time.test/gettime.php"}]}]})"),
                                                        "test manager");
        // EXPECT is used because an ASSERT returns without a value, which does not compile in a
        // function that returns a reference.
        EXPECT_TRUE(manager) << manager.error();
        auto timer = harness->world().InstantiateJson(
            engine::Json::parse(R"({"name":"LifeTimer","components":[{"type":"LifeTimer"}]})"), "test timer");
        EXPECT_TRUE(timer) << timer.error();
        harness->Frames(4); // the server time arrives and is credited
        // The timer belongs to the harness's world, so this reference is valid only until the
        // harness is reset.
        return *timer.value()->GetComponent<LifeTimer>();
    }
    GameManager& Manager() { return *GameManager::Instance(); }

    std::unique_ptr<engine::Harness> NewWorld() {
        return std::make_unique<engine::Harness>(engine::WorldOptions{BW_CONTENT_DIR});
    }
    void SetUp() override {
        harness->world().ProvideService<platform::Preferences>(prefs);
        harness->world().ProvideService<platform::HttpClient>(http);
        // The function reads the http member when it runs. Answers are delivered by this poll
        // before each frame, so without it the server time never arrives.
        harness->beforeFrame = [this] { http->Poll(); };
    }

    // The order of these members matters, as they are initialised from top to bottom: the settings
    // are loaded from the harness's world, and the period is worked out from the settings.
    std::unique_ptr<engine::Harness> harness = NewWorld();
    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    std::shared_ptr<platform::FakeHttpClient> http = std::make_shared<platform::FakeHttpClient>();
    GameSettings settings = GameSettings::Load(harness->world().content()).value();
    float period = static_cast<float>(settings.TotalTimeForRestLifeHours * 3600 +
                                      settings.TotalTimeForRestLifeMin * 60 + settings.TotalTimeForRestLifeSec);
};

TEST_F(LifeTimerTest, TheTimeAwayIsCreditedAgainstTheServerClock) {
    // Three lives are taken away below, so a smaller cap would start the cases with a negative
    // number of lives.
    ASSERT_GE(settings.CapOfLife, 3);
    ASSERT_GT(period, 60.f);
    const int lives = settings.CapOfLife - 3; // three missing
    struct Case {
        const char* name;
        double away;
        float rest;
        int expectedLives;
        float expectedRest; // 0: all full, nothing counting
        bool counting;
    };
    // An absence that covers every missing life fills them all. Anything shorter brings one life
    // at most and then starts a whole new period, even at 3 periods less 1 second. A stored rest
    // of 0 counts as a full period, so 100 seconds away leaves the period less 100; with 400
    // stored, 300 are left.
    const Case cases[] = {
        {"away longer than every missing life takes", 3.0 * period + 1, 0, settings.CapOfLife, 0, false},
        {"away between one period and all of them", 2.0 * period, 0, lives + 1, period, true},
        {"a long absence still brings one life only", 3.0 * period - 1, 10, lives + 1, period, true},
        {"away less than a period", 100, 0, lives, period - 100, true},
        {"away less than what was left", 100, 400, lives, 300, true},
        {"away exactly what was left", 399.5, 400, lives + 1, period, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.reset(); // a fresh world and fresh services per case
        harness = NewWorld();
        prefs = std::make_shared<platform::FakePreferences>();
        http = std::make_shared<platform::FakeHttpClient>();
        // GoogleTest calls SetUp only once per test, so it is repeated by hand. The new
        // preferences and client must be in place first, since it hands the current ones to the
        // new world.
        SetUp();
        auto& timer = Return(lives, c.away, c.rest);
        EXPECT_EQ(Manager().GetLife(), c.expectedLives);
        EXPECT_EQ(timer.startTimer, c.counting);
        // The timer already counts down during the few frames Return runs, so the rest is slightly
        // under the expected value.
        EXPECT_NEAR(Manager().RestLifeTimer, c.expectedRest, 0.2f);
        EXPECT_EQ(timer.value == "Full", c.expectedLives == settings.CapOfLife);
    }
}

// Neither the 5000 seconds away nor the time spent here may push the lives above the cap.
TEST_F(LifeTimerTest, FullLivesDoNotCount) {
    auto& timer = Return(settings.CapOfLife, 5000, 0);
    harness->RunFor(2);
    EXPECT_FALSE(timer.startTimer);
    EXPECT_EQ(timer.value, "Full");
    EXPECT_EQ(Manager().GetLife(), settings.CapOfLife);
}

TEST_F(LifeTimerTest, NothingIsCreditedBeforeTheServerTimeArrives) {
    prefs->SetInt("SessionCounter", 4);
    prefs->SetInt("life", 1);
    prefs->SetString("DateOfExit", "01/01/2020 00:00:00");
    auto manager = harness->world().InstantiateJson(engine::Json::parse(R"({"name":"GameManager",
        "components":[{"type":"GameManager","lives":"Lives"}],
        "children":[{"name":"Lives","components":[{"type":"GUICounter","saveName":"life","defaultField":"CapOfLife"}]},
                    {"name":"Clock","components":[{"type":"ServerTime","timeScriptAddress":"http://time.test/gettime.php"}]}]})"),
                                                    "test manager");
    ASSERT_TRUE(manager);
    ASSERT_TRUE(harness->world().InstantiateJson(
        engine::Json::parse(R"({"name":"LifeTimer","components":[{"type":"LifeTimer"}]})"), "test timer"));
    // With no poll before the frames no answer can arrive, and none is queued yet. The saved
    // single life must stay as it is although the exit date is years back.
    harness->beforeFrame = nullptr; // the time script's answer is on its way
    harness->Frames(10);
    EXPECT_EQ(Manager().GetLife(), 1);

    for (int i = 0; i < 2; ++i) http->Reply(HttpMethod::Get, kScript, 200, kServerNow.Text());
    harness->beforeFrame = [this] { http->Poll(); };
    harness->Frames(4);
    EXPECT_EQ(Manager().GetLife(), settings.CapOfLife) << "four years away refill every life";
}

TEST_F(LifeTimerTest, TheCountdownReadsMinutesOrHours) {
    // One life is missing, so the timer is counting and has a time to show instead of "Full".
    auto& timer = Return(settings.CapOfLife - 1, 0, 0);
    struct Case {
        int hoursSetting;
        float rest;
        const char* shown;
    };
    // The hours setting picks the format, not the time left: 59 seconds reads 00:00:59 when the
    // setting is 2. Fractions are cut off, not rounded, so 899.5 seconds shows 14:59, and 3725 is
    // 1 hour, 2 minutes and 5 seconds.
    const Case cases[] = {
        {0, 899.5f, "14:59"}, {0, 60.f, "01:00"}, {0, 5.9f, "00:05"}, {1, 3725.f, "01:02:05"}, {2, 59.f, "00:00:59"},
    };
    for (const Case& c : cases) {
        timer.gameSettings.TotalTimeForRestLifeHours = c.hoursSetting;
        Manager().RestLifeTimer = c.rest;
        // The text is asked for directly, with no frame in between, so the countdown cannot change
        // the value just set.
        EXPECT_EQ(timer.DisplayText(), c.shown) << c.rest;
    }
}

} // namespace
