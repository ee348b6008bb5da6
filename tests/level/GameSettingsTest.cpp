// The game and debug settings records: what a record leaves out keeps its
// default, a wrong type is refused by name, and fields are found by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/ContentStore.h"
#include "level/DebugSettings.h"
#include "level/GameSettings.h"

namespace {

using Json = nlohmann::json;

// Only two members are given, so the other values checked here are defaults. The home scene is not
// in the record either: it follows from the map type, with GridLevels giving "grid".
TEST(GameSettings, AMissingMemberKeepsItsDefault) {
    const auto settings = GameSettings::FromJson(Json::parse(R"({"CapOfLife": 5, "mapType": "GridLevels"})"));
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(settings->CapOfLife, 5);
    EXPECT_EQ(settings->mapType, MapTypes::GridLevels);
    EXPECT_EQ(settings->HomeSceneName(), "grid");
    EXPECT_EQ(settings->failAttempts, 1);
    EXPECT_EQ(settings->afterLevel, 1);
    EXPECT_EQ(settings->coinsReward, 10);
    EXPECT_FALSE(settings->goMap);
    EXPECT_FLOAT_EQ(settings->fallingCurve.Evaluate(0.5f), 0.f);
}

// The cases cover text for a number, a fraction for a flag, an unknown enum name and a number for
// a curve.
TEST(GameSettings, AWrongMemberIsRefusedByName) {
    const struct {
        const char* record;
        const char* named;
    } cases[] = {
        {R"({"coins": "many"})", "coins"},
        {R"({"goMap": 1.5})", "goMap"},
        {R"({"mapType": "Spiral"})", "mapType"},
        {R"({"fallingCurve": 3})", "fallingCurve"},
    };
    for (const auto& c : cases) {
        const auto settings = GameSettings::FromJson(Json::parse(c.record));
        ASSERT_FALSE(settings) << c.record;
        // Searching backwards from position 0 can match only at the start, so the error has to
        // begin with the member's name.
        EXPECT_EQ(settings.error().rfind(c.named, 0), 0u) << settings.error();
    }
    // A record that is not an object is refused as a whole.
    EXPECT_FALSE(GameSettings::FromJson(Json::array()));
}

TEST(GameSettings, FieldsAreFoundByName) {
    GameSettings settings;
    settings.CapOfLife = 6;
    settings.coinsReward = 25;
    EXPECT_EQ(settings.GetIntAttribute("CapOfLife"), 6);
    EXPECT_EQ(settings.GetIntAttribute("coinsReward"), 25);
    EXPECT_EQ(settings.GetAttribute("openMenuPlay"), Json(false));
    // An enum comes back as its name, not its number.
    EXPECT_EQ(settings.GetAttribute("mapType"), Json("NoMap"));
    EXPECT_TRUE(settings.GetAttribute("capOfLife").is_null()) << "names are exact";
    // An unknown name gives null from GetAttribute but 0 here, so a zero alone does not prove that
    // the field exists.
    EXPECT_EQ(settings.GetIntAttribute("nothing"), 0);
}

TEST(GameSettings, TheGamesOwnRecordsLoad) {
    const engine::ContentStore content(BW_CONTENT_DIR);
    const auto game = GameSettings::Load(content);
    ASSERT_TRUE(game) << game.error();
    EXPECT_GT(game->CapOfLife, 0);
    // The wait for a life is the three parts added up in seconds, so single parts may be zero: 0
    // hours, 15 minutes and 0 seconds would give 900.
    EXPECT_GT(
        game->TotalTimeForRestLifeHours * 3600 + game->TotalTimeForRestLifeMin * 60 + game->TotalTimeForRestLifeSec, 0);
    const auto debug = DebugSettings::Load(content);
    ASSERT_TRUE(debug) << debug.error();
    EXPECT_FALSE(debug->AI);
    EXPECT_FALSE(DebugSettings::FromJson(Json::parse(R"({"TimeScaleUI": "fast"})")));
}

} // namespace
