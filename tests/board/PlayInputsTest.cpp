// Play inputs: live input is applied at the start of the next step and recorded
// there, a replay applies the same inputs at the same steps, and a replay that
// cannot be played says why. The replay file round-trips and names a bad field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/PlayInputs.h"
#include "board/ReplayFile.h"
#include "engine/World.h"

namespace {

using Zephrane::Scripts::LevelHandle::LevelEnd;
using Zephrane::Scripts::LevelHandle::PlayInput;
using Zephrane::Scripts::LevelHandle::PlayInputs;
using Zephrane::Scripts::LevelHandle::ReplayFile;

// A Board couples a world with its PlayInputs, and stepping the world makes PlayInputs pass each
// due input to the board's tap handler. The handler either notes the tap in applied or returns the
// reason for refusing it. One test feeds the record of a live board into a second board as its
// script, and the failure cases feed in scripts that must break. Steps count from 1, so an input
// asked for after three steps belongs to step 4.
PlayInput Tap(int step, int x, int y) { return PlayInput{step, "tap", {x, y}, {}}; }

// A world whose taps land in `applied`; a tap on column 9 is refused.
struct Board {
    engine::World world;
    // This refers to the inputs belonging to the world above, so the world has to be declared, and
    // thus constructed, first.
    PlayInputs& inputs = PlayInputs::Of(world);
    std::vector<PlayInput> applied;

    // The order matters: the seed and the script are set before BoardBuilt, and the handler is
    // registered before any step can deliver a tap. The handler captures this, so a Board must
    // stay at its address once built.
    explicit Board(std::vector<PlayInput> script = {}, bool replay = false) {
        inputs.UseSeed(77);
        if (replay) inputs.Replay(std::move(script));
        inputs.BoardBuilt();
        // An empty result means the tap was taken. A returned text becomes the tail of the failure
        // message, as in "step 2: tap (9, 0): the piece there cannot be tapped".
        inputs.Handle("tap", [this](const PlayInput& tap) -> std::optional<std::string> {
            if (tap.cell.x == 9) return "the piece there cannot be tapped";
            applied.push_back(tap);
            return std::nullopt;
        });
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
};

TEST(PlayInputs, ALiveTapIsAppliedAtTheNextStepAndARecordReplaysIt) {
    Board live;
    live.Steps(3);
    // The step given here is 0, yet the record holds 4: a live input gets the number of the step
    // that applies it.
    live.inputs.Ask(Tap(0, 2, 5));
    EXPECT_TRUE(live.applied.empty()) << "nothing happens before the next step";
    live.Steps(1);
    ASSERT_EQ(live.applied.size(), 1u);
    ASSERT_EQ(live.inputs.recorded(), std::vector<PlayInput>{Tap(4, 2, 5)});

    Board replay(live.inputs.recorded(), true);
    replay.inputs.Ask(Tap(0, 1, 1)); // live input is ignored during a replay
    // The scripted tap is due at step 4, so applied must still be empty after three steps. Had the
    // live tap been accepted, it would have shown up at step 1.
    replay.Steps(3);
    EXPECT_TRUE(replay.applied.empty());
    replay.Steps(1);
    EXPECT_EQ(replay.applied, live.applied);
    EXPECT_TRUE(replay.inputs.failure().empty()) << replay.inputs.failure();
}

TEST(PlayInputs, TheBoardStartsFromTheLevelSeed) {
    Board a, b;
    EXPECT_EQ(a.inputs.seed(), 77u);
    // The two worlds share nothing but the seed 77 given to their inputs, so equal first numbers
    // show that the seed reaches the world's random source.
    EXPECT_EQ(a.world.random().NextUInt(), b.world.random().NextUInt());
}

TEST(PlayInputs, AReplayThatCannotBePlayedSaysWhy) {
    struct Case {
        const char* name;
        std::vector<PlayInput> script;
        int steps;
        bool endLevel;
        std::string expected;
    };
    // The Board registers only a tap handler, so "continue" has no taker. In the unordered script
    // the message names step 3, the step of the misplaced input. The early end leaves one input
    // over because only the tap at step 2 has run by step 3. The last case plays its only tap at
    // step 1 and then runs past the settling limit without the level ending.
    const std::vector<Case> cases{
        {"no piece can take it", {Tap(2, 9, 0)}, 3, false, "step 2: tap (9, 0): the piece there cannot be tapped"},
        {"no such input here",
         {PlayInput{2, "continue", {-1, -1}, {}}},
         3,
         false,
         "step 2: continue: no continue is possible here"},
        {"out of step order", {Tap(5, 1, 1), Tap(3, 1, 1)}, 6, false, "step 3: the inputs are not in step order"},
        {"the level ends first",
         {Tap(2, 1, 1), Tap(50, 1, 1)},
         3,
         true,
         "the level ended at step 3 with 1 inputs not played"},
        {"never finishes", {Tap(1, 1, 1)}, PlayInputs::kStepsToSettle + 2, false, "the inputs do not finish the level"},
    };
    for (const Case& c : cases) {
        Board replay(c.script, true);
        std::string reported;
        // The listener is attached before the first step. If no failure is reported the string
        // stays empty and the search below fails under the case's name.
        replay.inputs.OnFailure([&](const std::string& reason) { reported = reason; });
        replay.Steps(c.steps);
        if (c.endLevel) replay.inputs.LevelEnded(LevelEnd{});
        EXPECT_NE(reported.find(c.expected), std::string::npos) << c.name << ": " << reported;
        // A replay that failed does not count as ended, even in the case where LevelEnded was
        // called.
        EXPECT_FALSE(replay.inputs.ended()) << c.name;
    }
}

TEST(ReplayFile, RoundTripsAndNamesABadField) {
    ReplayFile replay;
    replay.level = 7;
    replay.levelHash = std::string(64, 'a');
    // This seed is larger than 32 bits can hold, so a narrowing anywhere on the way to the file
    // and back would change it.
    replay.seed = 123456789012ULL;
    replay.autoPlayer = true;
    // The three inputs cover the different shapes: no cell (-1, -1), a cell, and a cell with a
    // name.
    replay.inputs = {PlayInput{10, "start", {-1, -1}, {}}, Tap(40, 3, 4), PlayInput{90, "booster", {1, 2}, "Hammer"}};
    replay.ticket = "42.3.99.1700000000000.mac";
    replay.clocks = {12.349999f, 12.349999f, 12.34f, 0.0099999999999997868}; // bit for bit, as played
    // Going through dump and parse tests the written text, not only the Json object in memory.
    auto back = ReplayFile::FromJson(engine::Json::parse(replay.ToJson().dump()), "play.json");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value().level, 7);
    EXPECT_EQ(back.value().seed, replay.seed);
    EXPECT_TRUE(back.value().autoPlayer);
    EXPECT_EQ(back.value().inputs, replay.inputs);
    EXPECT_EQ(back.value().ticket, replay.ticket);
    EXPECT_EQ(back.value().clocks, replay.clocks);

    // Each later text keeps the fields before the faulty one valid, so the error can only come
    // from the field under test. The first two leave out everything that follows, which also fixes
    // that format is checked before level and level before levelHash. The tap [4,"tap",1] has
    // three entries because its y is absent.
    const std::vector<std::pair<std::string, std::string>> bad{
        {R"({"format":2})", "play.json: format"},
        {R"({"format":1,"level":0})", "play.json: level"},
        {R"({"format":1,"level":3,"levelHash":"ab","seed":1,"inputs":[]})", "play.json: levelHash"},
        {R"({"format":1,"level":3,"levelHash":")" + std::string(64, 'a') + R"(","seed":-1,"inputs":[]})",
         "play.json: seed"},
        {R"({"format":1,"level":3,"levelHash":")" + std::string(64, 'a') + R"(","seed":1,"inputs":[[4,"tap",1]]})",
         "play.json: inputs[0]: a tap has 4 entries"},
        {R"({"format":1,"level":3,"levelHash":")" + std::string(64, 'a') + R"(","seed":1,"inputs":[[4,"jump"]]})",
         "play.json: inputs[0]: unknown kind \"jump\""},
        {R"({"format":1,"level":3,"levelHash":")" + std::string(64, 'a') + R"(","seed":1,"ticket":5,"inputs":[]})",
         "play.json: ticket"},
        {R"({"format":1,"level":3,"levelHash":")" + std::string(64, 'a') + R"(","seed":1,"clocks":[1,2],"inputs":[]})",
         "play.json: clocks"},
    };
    for (const auto& [text, expected] : bad) {
        auto parsed = ReplayFile::FromJson(engine::Json::parse(text), "play.json");
        ASSERT_FALSE(parsed) << text;
        EXPECT_NE(parsed.error().find(expected), std::string::npos) << parsed.error();
    }
}

} // namespace
