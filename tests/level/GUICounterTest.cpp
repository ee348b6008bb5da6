// The counters behind coins and lives: never below zero, kept between runs,
// and given their settings default only on the very first start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Harness.h"
#include "engine/Text.h"
#include "level/GUICounter.h"
#include "level/GameSettings.h"
#include "platform/fake/FakePreferences.h"

namespace {

// Each test builds a counter from JSON in a world of its own, changes it, and compares the value
// with the stored preference and the label text. The preferences belong to the fixture, not to a
// world, so a second harness given the same object acts as the next run of the app. SessionCounter
// and any stored values must be written before Build, because the tests read the starting value
// straight after it without running a frame.
class GUICounterTest : public ::testing::Test {
protected:
    // The fields text is spliced in right after the type member, so it is either empty or begins
    // with a comma. Preferences are provided before the object is created so that the counter can
    // read them while it starts. The returned counter belongs to the world of the given run.
    GUICounter& Build(engine::Harness& run, const std::string& fields) {
        run.world().ProvideService<platform::Preferences>(prefs);
        auto built = run.world().InstantiateJson(
            engine::Json::parse(R"({"name":"Counter","components":[{"type":"Text"},{"type":"GUICounter")" + fields +
                                "}]}"),
            "test counter");
        EXPECT_TRUE(built) << built.error();
        return *built.value()->GetComponent<GUICounter>();
    }
    std::string Label(GUICounter& counter) { return counter.gameObject().GetComponent<engine::Text>()->text; }

    std::shared_ptr<platform::FakePreferences> prefs = std::make_shared<platform::FakePreferences>();
    engine::Harness harness{engine::WorldOptions{BW_CONTENT_DIR}};
    // Read through the harness, so it has to stay declared after it.
    GameSettings settings = GameSettings::Load(harness.world().content()).value();
};

TEST_F(GUICounterTest, NeverGoesBelowZero) {
    struct Case {
        int start;
        const char* op;
        int argument;
        int expected;
    };
    // Results below zero become zero: 5 less 9 would be -4, and 3 plus -10 would be -7, yet both
    // expect 0.
    const Case cases[] = {
        {5, "set", -3, 0},      {5, "set", 7, 7},       {5, "decrement", 5, 0},   {5, "decrement", 9, 0},
        {0, "decrement", 1, 0}, {3, "increment", 4, 7}, {3, "increment", -10, 0},
    };
    prefs->SetInt("SessionCounter", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + c.op + " " + std::to_string(c.argument));
        auto& counter = Build(harness, R"(,"saveName":"coins")");
        counter.SetValue(c.start);
        std::vector<int> announced;
        // Subscribed after the starting SetValue, so the list holds only what the tested operation
        // announces.
        auto subscription = counter.OnChangeValue.Subscribe([&](int v) { announced.push_back(v); });
        if (std::string(c.op) == "set") counter.SetValue(c.argument);
        else if (std::string(c.op) == "increment") counter.IncrementValue(c.argument);
        else counter.DecrementValue(c.argument);
        EXPECT_EQ(counter.GetValue(), c.expected);
        // The fallback of -1 tells a stored zero from a key that was never written.
        EXPECT_EQ(prefs->GetInt("coins", -1), c.expected);
        EXPECT_EQ(Label(counter), std::to_string(c.expected));
        // One announcement, carrying the limited value. It comes even when nothing changes, as
        // when 1 is taken from 0.
        EXPECT_EQ(announced, std::vector<int>{c.expected});
        harness.world().Destroy(counter.gameObject());
        harness.Frame();
    }
}

TEST_F(GUICounterTest, AValueIsKeptForTheNextRunOnlyUnderAKey) {
    prefs->SetInt("SessionCounter", 1);
    Build(harness, R"(,"saveName":"coins")").SetValue(42);
    Build(harness, "").SetValue(7); // no key: nothing stored
    EXPECT_EQ(prefs->GetInt("coins"), 42);

    engine::Harness nextRun{engine::WorldOptions{BW_CONTENT_DIR}};
    auto& restored = Build(nextRun, R"(,"saveName":"coins","defaultField":"coins")");
    EXPECT_EQ(restored.GetValue(), 42);
    EXPECT_EQ(Label(restored), "42");
}

TEST_F(GUICounterTest, TheSettingsDefaultAppliesOnlyBeforeTheFirstStartIsCounted) {
    ASSERT_GT(settings.coins, 0);
    ASSERT_GT(settings.CapOfLife, 0);
    struct Case {
        int sessions;
        bool stored;
        int expectedCoins;
        int expectedLives;
    };
    // Without a first start and without stored values the counter begins at 0, not at the settings
    // default.
    const Case cases[] = {
        {0, false, settings.coins, settings.CapOfLife},
        {0, true, settings.coins, settings.CapOfLife}, // a first start overrides leftovers
        {1, true, 0, 2},                               // a later start keeps even a spent-out purse
        {1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sessions " + std::to_string(c.sessions) + (c.stored ? ", values stored" : ""));
        // Clears the session count as well, so this has to come before the case writes its own
        // values.
        prefs->DeleteAll();
        prefs->SetInt("SessionCounter", c.sessions);
        if (c.stored) {
            prefs->SetInt("coins", 0);
            prefs->SetInt("life", 2);
        }
        engine::Harness run{engine::WorldOptions{BW_CONTENT_DIR}};
        EXPECT_EQ(Build(run, R"(,"saveName":"coins","defaultField":"coins")").GetValue(), c.expectedCoins);
        // The coins counter was built first in this run, yet lives still get their default when
        // sessions is 0: building a counter does not count the start.
        EXPECT_EQ(Build(run, R"(,"saveName":"life","defaultField":"CapOfLife")").GetValue(), c.expectedLives);
        EXPECT_EQ(prefs->GetInt("coins"), c.expectedCoins);
    }
}

} // namespace
